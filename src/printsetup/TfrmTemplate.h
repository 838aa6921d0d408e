#pragma once

#include <QWidget>

#include "report/designer/DesignerLauncher.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class ListGridModel;
}

namespace printsetup {

// The list of the delivery note's report templates (the .fr3 files of the template folder).
// A double click or Enter on a row opens the designer on that template.
class TfrmTemplate : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTemplate(QWidget* parent = nullptr);

    // Where the designer's preview takes its note from; installed by the application shell,
    // which knows the delivery note editor. Without it the preview shows a sample note.
    static void SetPreviewSource(report::designer::PreviewSource source);

    // Reads the template folder into the grid; returns the number of templates.
    int BindTemplateGrid();
    // The file of the grid's current row, or empty text when no row is current.
    QString currentTemplatePath() const;

    QLabel* lbl4;
    QPushButton* btnOpenFolder;
    QPushButton* btnRefresh;
    QTableView* sg;
    ui::ListGridModel* model;

public slots:
    void btnRefreshClick();
    void btnOpenFolderClick();
    void sgDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormResize();

    bool loaded_ = false;
};

}  // namespace printsetup
