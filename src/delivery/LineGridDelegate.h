#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace delivery {

class LineGrid;

// Cell editors of the line grid: plain text for the product, drop-down lists read afresh for
// unit and remark, decimal editors for quantity and price. Every keystroke reaches the
// model at once, so the picker and the amounts follow the typing.
class LineGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LineGridDelegate(LineGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The open product editor, if any.
    QLineEdit* productEditor() const { return productEditor_; }
    // Stores what the open editor holds and closes it (a unit still being typed when the
    // note is stored belongs to the note).
    void commitOpenEditor();
    // Closes the product editor with `text` instead of the search text typed into it.
    void closeProductEditorWith(const QString& text);

signals:
    // The product text as typed so far.
    void productTextEdited(const QString& text);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void closeAndKeep(QWidget* editor);

    LineGrid* grid_;
    mutable QPointer<QLineEdit> productEditor_;
    mutable QPointer<QWidget> openEditor_;
};

}  // namespace delivery
