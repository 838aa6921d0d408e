/*
 * Bulk import window for customers or products, with one path box, choose button and import button
 * per kind. runImport reads the workbook on a worker thread while a local event loop keeps
 * painting and taking clicks. It then stores the rows on this thread through ImportSheet, whose
 * progress callback repaints at most every kRepaintMs and pumps events. cancel_ is a shared atomic
 * flag, replaced at each run and set by 取消 or by the destructor. Both the reading thread and the
 * progress callback watch it. After a run, reloadListWindow refreshes the matching list window in
 * ui::Slots, creating it first if none is open.
 */
#include "masterdata/TfrmImport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "data/DataPaths.h"
#include "masterdata/TfrmCustomer.h"
#include "masterdata/TfrmProduct.h"
#include "ui/Look.h"
#include "ui/MessageBoxes.h"
#include "ui/Session.h"

namespace masterdata {
namespace {

// Repaint and take input this often while rows are stored; more often only costs time.
constexpr int kRepaintMs = 50;

QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QToolButton* chooseImage(const char* name, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(ui::LoadIcon(QStringLiteral("choose")));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The widgets of one import group, returned so the constructor can keep them in its members.
struct ImportGroup {
    QGroupBox* box;
    QLineEdit* edit;
    QToolButton* choose;
    QPushButton* import;
};

// Row 0 holds the column-order text across all four columns. Row 1 holds the caption, the path box
// (the only stretching column), the choose button and the import button.
ImportGroup importGroup(QWidget* parent, const char* boxName, const QString& title,
                        const char* orderName, const QString& order, const char* captionName,
                        const QString& caption, const char* editName, const char* chooseName,
                        const QString& hint, const char* buttonName) {
    ImportGroup g;
    g.box = new QGroupBox(title, parent);
    g.box->setObjectName(boxName);
    auto* grid = new QGridLayout(g.box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    auto* orderLabel = label(order, orderName, g.box);
    orderLabel->setWordWrap(true);
    grid->addWidget(orderLabel, 0, 0, 1, 4);
    grid->addWidget(label(caption, captionName, g.box), 1, 0);
    g.edit = new QLineEdit(g.box);
    g.edit->setObjectName(editName);
    grid->addWidget(g.edit, 1, 1);
    g.choose = chooseImage(chooseName, hint, g.box);
    grid->addWidget(g.choose, 1, 2);
    g.import = new QPushButton(QStringLiteral("导入"), g.box);
    g.import->setObjectName(buttonName);
    g.import->setMinimumWidth(90);
    grid->addWidget(g.import, 1, 3);
    grid->setColumnStretch(1, 1);
    return g;
}

// Reads the sheet in a worker thread while this thread keeps painting and taking clicks.
data::Expected<office::Sheet> readInBackground(const QString& path,
                                               std::shared_ptr<std::atomic<bool>> cancel) {
    // An optional is used because the result exists only once the worker has filled it.
    std::optional<data::Expected<office::Sheet>> result;
    QEventLoop loop;
    // `result` is captured by reference; this holds only because the function waits for the thread
    // before returning. `path` and `cancel` are copied, so the flag stays alive for the thread.
    QThread* worker = QThread::create(
        [&result, path, cancel] { result.emplace(ReadImportSheet(path, cancel.get())); });
    // finished is emitted on the worker thread, so quit is queued to this thread. It is delivered
    // once exec runs, even when the read ends before exec starts.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // wait makes sure the thread has fully stopped before it is deleted and `result` is read.
    worker->wait();
    delete worker;
    return std::move(*result);
}

}  // namespace

QString CustomerTemplatePath() {
    return data::DataFilePath(QStringLiteral("导入客户信息模板.xlsx"));
}
QString ProductTemplatePath() {
    return data::DataFilePath(QStringLiteral("导入产品信息模板.xlsx"));
}

TfrmImport::TfrmImport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("批量导入"));

    // The stretches 1, 8, 1 centre the column at about four fifths of the width.
    auto* outer = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    outer->addStretch(1);
    outer->addLayout(column, 8);
    outer->addStretch(1);

    auto* top = new QHBoxLayout;
    lbl1 = label(QStringLiteral("使用说明：\n\n1、按模板格式整理数据，然后点击导入按钮\n\n2、Excel "
                                "的第一行作为标题行，默认不导入"),
                 "lbl1", this);
    top->addWidget(lbl1, 1);
    btnOpenFolder = new QPushButton(QStringLiteral("打开模板目录"), this);
    btnOpenFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    top->addWidget(btnOpenFolder, 0, Qt::AlignTop);
    column->addLayout(top);

    auto* grp3 = new QGroupBox(this);
    grp3->setObjectName(QStringLiteral("grp3"));
    auto* counts = new QHBoxLayout(grp3);
    auto addCount = [&](const char* captionName, const QString& caption, const char* name) {
        counts->addWidget(label(caption, captionName, grp3));
        QLabel* value = label(QStringLiteral("0"), name, grp3);
        value->setMinimumWidth(70);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        counts->addWidget(value);
        counts->addSpacing(24);
        return value;
    };
    lblSuccessCount = addCount("lbl2", QStringLiteral("保存成功:"), "lblSuccessCount");
    lblFailCount = addCount("lbl4", QStringLiteral("保存失败:"), "lblFailCount");
    lblRepeatCount = addCount("lbl3", QStringLiteral("重复数据:"), "lblRepeatCount");
    counts->addStretch(1);
    column->addWidget(grp3);

    const ImportGroup customers = importGroup(
        this, "grp1", QStringLiteral("导入客户信息 "), "lbl5",
        QStringLiteral("Excel 列从左至右顺序为：助记码、客户名称、联系人、客户电话、送货地址"),
        "lbl8", QStringLiteral("客户信息Excel:"), "edtCustomerExcel", "imgSelectCustomerExcel",
        QStringLiteral("选择客户信息 Excel"), "btnImportCustomer");
    edtCustomerExcel = customers.edit;
    imgSelectCustomerExcel = customers.choose;
    btnImportCustomer = customers.import;
    column->addWidget(customers.box);

    const ImportGroup products = importGroup(
        this, "grp2", QStringLiteral("导入产品信息 "), "lbl6",
        QStringLiteral("Excel 列从左至右顺序为：助记码、产品名称、单位、单价、备注"), "lbl9",
        QStringLiteral("产品信息Excel:"), "edtProductExcel", "imgSelectProductExcel",
        QStringLiteral("选择产品信息 Excel"), "btnImportProduct");
    edtProductExcel = products.edit;
    imgSelectProductExcel = products.choose;
    btnImportProduct = products.import;
    column->addWidget(products.box);

    pnlProgress = new QWidget(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    auto* progress = new QHBoxLayout(pnlProgress);
    progress->setContentsMargins(0, 0, 0, 0);
    pbImport = new QProgressBar(pnlProgress);
    pbImport->setObjectName(QStringLiteral("pbImport"));
    progress->addWidget(pbImport, 1);
    lblProgress = label(QString(), "lblProgress", pnlProgress);
    lblProgress->setMinimumWidth(180);
    progress->addWidget(lblProgress);
    btnCancel = new QPushButton(QStringLiteral("取消"), pnlProgress);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    progress->addWidget(btnCancel);
    // Hidden until the first run. setRunning only ever shows it, so the final progress text stays
    // visible after a run.
    pnlProgress->setVisible(false);
    column->addWidget(pnlProgress);
    column->addStretch(1);

    connect(imgSelectCustomerExcel, &QToolButton::clicked, this,
            &TfrmImport::imgSelectCustomerExcelClick);
    connect(imgSelectProductExcel, &QToolButton::clicked, this,
            &TfrmImport::imgSelectProductExcelClick);
    connect(btnImportCustomer, &QPushButton::clicked, this, &TfrmImport::btnImportCustomerClick);
    connect(btnImportProduct, &QPushButton::clicked, this, &TfrmImport::btnImportProductClick);
    connect(btnOpenFolder, &QPushButton::clicked, this, &TfrmImport::btnOpenFolderClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmImport::btnCancelClick);
    FormCreate();
}

// Stops a read or an import still running. The flag is shared, so a reading thread still holding
// it is unaffected by this window going away.
TfrmImport::~TfrmImport() { *cancel_ = true; }

void TfrmImport::FormCreate() {
    edtCustomerExcel->setText(QDir::toNativeSeparators(CustomerTemplatePath()));
    edtProductExcel->setText(QDir::toNativeSeparators(ProductTemplatePath()));
}

// The dialog opens in the folder of the path currently in the box. A cancelled or blank choice
// leaves the box unchanged.
void TfrmImport::chooseWorkbook(QLineEdit* edit, const QString& caption) {
    const QString chosen =
        ui::Ui().openFileName(this, caption, QFileInfo(edit->text()).path(),
                              QStringLiteral("Excel 2003 (*.xls);;Excel 2007-2010 (*.xlsx)"));
    const QString path = chosen.trimmed();
    if (!path.isEmpty()) edit->setText(QDir::toNativeSeparators(path));
}

void TfrmImport::imgSelectCustomerExcelClick() {
    chooseWorkbook(edtCustomerExcel, QStringLiteral("选择客户信息 Excel"));
}

void TfrmImport::imgSelectProductExcelClick() {
    chooseWorkbook(edtProductExcel, QStringLiteral("选择产品信息 Excel"));
}

void TfrmImport::btnImportCustomerClick() {
    runImport(ImportKind::Customers, edtCustomerExcel->text());
}

void TfrmImport::btnImportProductClick() {
    runImport(ImportKind::Products, edtProductExcel->text());
}

void TfrmImport::btnOpenFolderClick() {
    const QString folder = data::DataDir();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) ui::Ui().openFolder(folder);
}

// Only sets the flag; the reader or the next progress callback stops the work. The button is
// disabled so repeated clicks do nothing more.
void TfrmImport::btnCancelClick() {
    *cancel_ = true;
    btnCancel->setEnabled(false);
    lblProgress->setText(QStringLiteral("正在取消…"));
}

// The start buttons and choosers are disabled and the paths made read-only for the whole run,
// including while events are pumped inside it.
void TfrmImport::setRunning(bool running) {
    running_ = running;
    for (QWidget* w :
         {static_cast<QWidget*>(btnImportCustomer), static_cast<QWidget*>(btnImportProduct),
          static_cast<QWidget*>(imgSelectCustomerExcel),
          static_cast<QWidget*>(imgSelectProductExcel)})
        w->setEnabled(!running);
    edtCustomerExcel->setReadOnly(running);
    edtProductExcel->setReadOnly(running);
    btnCancel->setEnabled(running);
    btnCancel->setVisible(running);
    if (running) pnlProgress->setVisible(true);
}

void TfrmImport::showCounts(const ImportCounts& counts) {
    lblSuccessCount->setText(QString::number(counts.saved));
    lblFailCount->setText(QString::number(counts.failed));
    lblRepeatCount->setText(QString::number(counts.duplicate));
}

void TfrmImport::runImport(ImportKind kind, const QString& path) {
    // runImport can be re-entered through the nested event loop or processEvents, so a second
    // start is ignored.
    if (running_) return;
    showCounts({});
    // A fresh flag for each run, so a cancel from the previous run does not stop this one.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    setRunning(true);
    pbImport->setRange(0, 0);  // busy while the file is read
    lblProgress->setText(QStringLiteral("正在读取 Excel 文件…"));

    // The window can be destroyed while events run during the read or the import. After each of
    // those steps, no member is touched once `self` is null.
    QPointer<TfrmImport> self(this);
    const data::Expected<office::Sheet> sheet = readInBackground(path, cancel_);
    if (!self) return;
    // On a cancelled read the panel stays visible with the cancelled text. Any other error hides
    // the panel and is shown in a message box.
    if (!sheet) {
        setRunning(false);
        pbImport->setRange(0, 1);
        pbImport->setValue(0);
        if (sheet.error() == office::CancelledText()) {
            lblProgress->setText(QStringLiteral("已取消"));
        } else {
            pnlProgress->setVisible(false);
            ui::ShowError(sheet.error());
        }
        return;
    }

    // The first sheet row is the title row and is not imported. For example, a sheet with only a
    // title row gives 0 rows, a range of 0 to 1 instead of the busy range 0 to 0, and a final
    // value of 1 so the bar shows full.
    const int rows = std::max(0, (*sheet).rowCount() - 1);
    pbImport->setRange(0, std::max(rows, 1));
    pbImport->setValue(0);
    // The lambda holds this local copy so the flag outlives a window deleted during processEvents.
    const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    const ImportResult result =
        ImportSheet(kind, *sheet, [&](const ImportCounts& counts, int total) {
            // Within 50 ms of the last repaint, only the cancel state is answered and nothing is
            // drawn.
            if (sinceRepaint.elapsed() < kRepaintMs) return !*cancel;
            sinceRepaint.restart();
            showCounts(counts);
            pbImport->setValue(counts.done());
            lblProgress->setText(QStringLiteral("%1 / %2 行").arg(counts.done()).arg(total));
            // This lets paints and the 取消 click through, and can also destroy this window.
            // Returning false tells ImportSheet to stop.
            QCoreApplication::processEvents();
            return self && !*cancel;
        });
    if (!self) return;
    showCounts(result.counts);
    pbImport->setValue(rows == 0 ? 1 : result.counts.done());
    lblProgress->setText(
        result.cancelled ? QStringLiteral("已取消：%1 / %2 行").arg(result.counts.done()).arg(rows)
                         : QStringLiteral("完成：%1 / %2 行").arg(result.counts.done()).arg(rows));
    // The list is reloaded even after a cancel, since rows stored before the cancel stay stored.
    reloadListWindow(kind);
    setRunning(false);
    if (!result.firstDatabaseFailure.isEmpty())
        ui::Ui().message(ui::MessageKind::Failure, QApplication::applicationDisplayName(),
                         result.firstDatabaseFailure);
}

// The slot is taken by reference, so a window created here is stored in ui::Slots. It is parented
// to this window and kept hidden until the user opens the list.
void TfrmImport::reloadListWindow(ImportKind kind) {
    QPointer<QWidget>& slot =
        kind == ImportKind::Customers ? ui::Slots().frmCustomer : ui::Slots().frmProduct;
    if (!slot) {
        // Created for the slot and owned by this window; the shell shows it from the slot
        // the first time the user opens the list.
        QWidget* form = kind == ImportKind::Customers
                            ? static_cast<QWidget*>(new TfrmCustomer(this))
                            : static_cast<QWidget*>(new TfrmProduct(this));
        form->hide();
        slot = form;
    }
    // The cast picks the right LoadList for whichever window type the slot holds.
    if (auto* customers = qobject_cast<TfrmCustomer*>(slot.data()))
        customers->LoadList();
    else if (auto* products = qobject_cast<TfrmProduct*>(slot.data()))
        products->LoadList();
}

}  // namespace masterdata
