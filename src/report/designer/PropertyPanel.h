#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>

#include "report/ReportModel.h"
#include "report/TemplateProperties.h"

class QFormLayout;
class QLabel;
class QScrollArea;

// The properties of the selection, from the one property table of the report model: of the
// selected objects (an edit applies to all of them), of the selected band, or of the page
// when nothing is selected. Every edit is an undo command.
namespace report::designer {

class DesignScene;

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(DesignScene* scene, QWidget* parent = nullptr);

    enum class Target { None, Objects, Band, Page };
    Target target() const { return target_; }
    // The editor of a property (by its file attribute), or null; for tests and focus.
    QWidget* editorFor(const QString& attr) const;

    // Paper sizes offered by name; "自定义" is any other.
    struct Paper {
        QString name;
        double width, height;
    };
    static QList<Paper> papers();

public slots:
    // Follows the selection: rebuilt when what is shown changes, else only refreshed.
    void sync();
    // Drops a value being typed into one of the boxes: the box shows the property again.
    void discardTyping();

private:
    void rebuild();
    void refresh();
    void addRow(const QString& label, QWidget* editor, const QString& attr,
                std::function<void()> refresh);
    void addObjectRows();
    void addBandRows();
    void addPageRows();
    QWidget* editorFor(const PropertyFormat& format, std::function<QVariant()> get,
                       std::function<void(const QVariant&)> set, std::function<void()>* refresh);
    // A list of (label, value) to choose from; an editable one takes typed text too.
    QWidget* choiceEditor(const QList<QPair<QString, QVariant>>& items, bool editable,
                          std::function<QVariant()> get, std::function<void(const QVariant&)> set,
                          std::function<void()>* refresh);
    void setObjects(const QString& attr, const QVariant& value);
    void setBand(const QString& attr, const QVariant& value);
    void setPage(const QList<QPair<QString, QVariant>>& values);

    DesignScene* scene_;
    QLabel* caption_;
    QScrollArea* scroll_;
    QWidget* body_ = nullptr;
    QFormLayout* form_ = nullptr;
    Target target_ = Target::None;
    QList<ItemId> ids_;        // objects, or the one band
    QList<ObjectKind> kinds_;  // of the objects
    int page_ = -1;            // the page shown
    QList<std::function<void()>> refreshers_;
    QHash<QString, QWidget*> editors_;
    bool updating_ = false;
};

}  // namespace report::designer
