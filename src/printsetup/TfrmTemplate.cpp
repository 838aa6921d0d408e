/*
 * Shows the template folder's .fr3 files in a grid and opens the report designer on the chosen
 * one. The folder is read into the model on the first show and again on 刷新模板列表. A double click or
 * Enter on the grid builds the file path from the current row and passes it, with the shared
 * preview source, to OpenDesigner. FormResize keeps the name column filling the grid and runs on
 * show, on the form's resize and on the grid's own resize.
 */
#include "printsetup/TfrmTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/DataPaths.h"
#include "ui/ListGrid.h"
#include "ui/MessageBoxes.h"
#include "ui/WidgetBinders.h"

namespace printsetup {
namespace {

constexpr int kNumberWidth = 60;
constexpr int kNameSpare = 30;  // the name column leaves this much of the grid free

// One preview source serves every TfrmTemplate and is built on first use; SetPreviewSource
// replaces it, and later double clicks pass the new one.
report::designer::PreviewSource& previewSource() {
    static report::designer::PreviewSource source;
    return source;
}

}  // namespace

void TfrmTemplate::SetPreviewSource(report::designer::PreviewSource source) {
    previewSource() = std::move(source);
}

TfrmTemplate::TfrmTemplate(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTemplate"));
    setWindowTitle(QStringLiteral("打印模板"));

    lbl4 = new QLabel(QStringLiteral("双击下面需要修改的送货单模板，即可打开模板设计器。\r\n"
                                     "移动模块：选择模块，然后按住Ctrl + 上/下/左/右4个箭头\r\n"
                                     "修改模块：双击模块，弹出编辑框"),
                      this);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    QFont bold = lbl4->font();
    bold.setBold(true);
    lbl4->setFont(bold);
    lbl4->setWordWrap(true);

    btnOpenFolder = new QPushButton(QStringLiteral("打开模板目录"), this);
    btnOpenFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    btnRefresh = new QPushButton(QStringLiteral("刷新模板列表"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    for (QPushButton* b : {btnOpenFolder, btnRefresh}) {
        b->setMinimumWidth(110);
        b->setAutoDefault(false);
    }

    sg = new QTableView(this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->setToolTip(QStringLiteral("双击修改"));
    model = new ui::ListGridModel({QStringLiteral("模板名称")}, false, this);
    // Column 0 is kNumberWidth wide; the template names sit in column 1, which BindTemplateGrid
    // and currentTemplatePath read.
    ui::SetupListGrid(sg, model, {kNumberWidth, 300});
    // The name column follows the window's width by the rule in FormResize, not by stretching.
    sg->horizontalHeader()->setStretchLastSection(false);
    sg->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(lbl4, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOpenFolder);
    buttons->addWidget(btnRefresh);
    buttons->addStretch(1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sg, 1);

    connect(btnRefresh, &QPushButton::clicked, this, &TfrmTemplate::btnRefreshClick);
    connect(btnOpenFolder, &QPushButton::clicked, this, &TfrmTemplate::btnOpenFolderClick);
    connect(sg, &QTableView::doubleClicked, this, &TfrmTemplate::sgDblClick);
}

int TfrmTemplate::BindTemplateGrid() {
    const int count = ui::ListFilesToGrid(data::TemplateDir(), model, true, QStringLiteral(".fr3"));
    // Making the first name cell current lets Enter open a template straight away.
    if (count > 0) sg->setCurrentIndex(model->index(0, 1));
    return count;
}

QString TfrmTemplate::currentTemplatePath() const {
    const QModelIndex current = sg->currentIndex();
    if (!current.isValid()) return {};
    // The path is rebuilt from the folder, the name cell and the .fr3 extension.
    return data::TemplateDir() + "/" + model->cellText(current.row(), 1) + ".fr3";
}

void TfrmTemplate::btnRefreshClick() { BindTemplateGrid(); }

void TfrmTemplate::btnOpenFolderClick() {
    const QString folder = data::TemplateDir();
    // Nothing happens when the folder does not exist.
    if (QFileInfo(folder).isDir()) ui::Ui().openFolder(QDir::toNativeSeparators(folder));
}

void TfrmTemplate::sgDblClick() {
    const QString path = currentTemplatePath();
    if (path.isEmpty()) return;
    report::designer::OpenDesigner(path, this, previewSource());
}

void TfrmTemplate::FormResize() {
    sg->setColumnWidth(0, kNumberWidth);
    // With the grid 500 wide, the name column gets 500 - 60 - 30 = 410; qMax keeps a very narrow
    // grid from giving a negative width.
    sg->setColumnWidth(1, qMax(0, sg->width() - sg->columnWidth(0) - kNameSpare));
}

void TfrmTemplate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read once when first shown; later files appear after 刷新模板列表.
    if (!loaded_) {
        loaded_ = true;
        BindTemplateGrid();
    }
    // Runs on every show, since the grid may have changed size while hidden.
    FormResize();
}

void TfrmTemplate::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sg && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sgDblClick();
            // The key is consumed so the view does not also handle it.
            return true;
        }
    }
    // The grid's own resize also re-fits the columns, covering size changes that the form's
    // resizeEvent does not see.
    if (watched == sg && event->type() == QEvent::Resize) FormResize();
    return QWidget::eventFilter(watched, event);
}

}  // namespace printsetup
