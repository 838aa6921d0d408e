#pragma once

#include <QTreeWidget>

// The datasets' fields and the built-in variables as a tree. A field can be dragged onto a
// band (it becomes a text object showing it) or onto a barcode (it becomes what the barcode
// shows), or double-clicked to insert it into a text or a barcode.
namespace report::designer {

inline constexpr char kFieldMimeType[] = "application/x-tarnex-field";

class FieldTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit FieldTree(QWidget* parent = nullptr);

    // The tree item showing `expression` ([frxDsMain."DeliveryNO"], [Page#]), or null.
    QTreeWidgetItem* itemFor(const QString& expression) const;
    static QString expressionOf(const QTreeWidgetItem* item);

signals:
    void fieldActivated(const QString& expression);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

}  // namespace report::designer
