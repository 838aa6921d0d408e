#pragma once

#include <QDialog>
#include <QHash>

#include "report/designer/DesignerLauncher.h"

class QAction;
class QLabel;
class QTabBar;
class QToolBar;
class QUndoStack;

namespace report {
class TemplateDocument;
}

// The template designer: the page with its bands and objects in the middle, the datasets'
// fields on the left, the properties of the selection on the right, and a tool bar for
// saving, previewing, inserting, aligning, undo and zoom.
namespace report::designer {

class DesignScene;
class DesignView;
class FieldTree;
class PropertyPanel;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    // Takes the loaded document over.
    DesignerWindow(TemplateDocument* doc, PreviewSource source, QWidget* parent = nullptr);
    ~DesignerWindow() override;

    TemplateDocument* document() const { return doc_; }
    QUndoStack* undoStack() const { return stack_; }
    DesignScene* scene() const { return scene_; }
    DesignView* view() const { return view_; }
    FieldTree* fieldTree() const { return fields_; }
    PropertyPanel* propertyPanel() const { return panel_; }
    // One tab per page of the template; shown when there is more than one.
    QTabBar* pageTabs() const { return pageTabs_; }
    // Tool bar actions by object name ("actSave", "actUndo", ...).
    QAction* action(const QString& name) const { return actions_.value(name); }

public slots:
    bool save();
    bool saveAs();
    void preview();
    // The editor of a double-clicked object: of a text, of a barcode or QR code, or a new
    // picture for a picture.
    void editObject(report::ItemId id);
    void editText(report::ItemId id);
    // The barcode dialog on a barcode or QR code; its result is one undo step.
    void editBarcode(report::ItemId id);
    void editPicture(report::ItemId id);
    // A field double-clicked in the field tree.
    void insertField(const QString& expression);
    // Undo and redo show what they change: the page it is on, with the objects (or the band)
    // it changed selected.
    void undo();
    void redo();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc drops the insert tool and a value being typed into the panel; it does not close the
    // designer as it would close a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* addAction(QToolBar* bar, const QString& name, const QString& text,
                       const QKeySequence& shortcut = {});
    void buildToolBar(QToolBar* bar);
    void updateTitle();
    void updateActions();
    void updatePageTabs();
    void showPage(int page);
    void step(bool back);
    // Takes a value still being typed into the property panel, so that what is saved,
    // previewed or asked about is what the user sees.
    void commitTyping();

    TemplateDocument* doc_;
    PreviewSource source_;
    QUndoStack* stack_;
    DesignScene* scene_;
    DesignView* view_;
    FieldTree* fields_;
    PropertyPanel* panel_;
    QLabel* lblZoom_;
    QTabBar* pageTabs_;
    QHash<QString, QAction*> actions_;
    bool shown_ = false;
};

}  // namespace report::designer
