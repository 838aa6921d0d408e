/*
 * The shared part of the two statistics windows. The constructor builds the filter block, the
 * display-style list, the buttons and a stacked result area that holds the chart page. A subclass
 * then calls setGrid, which puts its grid in front of the chart, so the chart ends at index 1, and
 * finishLayout, which places everything. The first show runs FormShow, which calls initGrid and
 * then LoadStatSetting; later shows only re-read the shared settings. "统计" reads the filter from
 * the inputs, hands it to the subclass's runStatistics and shows either the count and total in the
 * result title or the chart. Checkbox clicks and style changes are stored at once, and the export
 * writes the grid's model to an .xlsx file.
 */
#include "stats/TfrmStatBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "data/Clock.h"
#include "delivery/MoneyText.h"
#include "masterdata/MasterDataBinders.h"
#include "stats/ChartModule.h"
#include "stats/StatExport.h"
#include "stats/StatModels.h"
#include "stats/StatSettings.h"
#include "ui/ListGrid.h"
#include "ui/Look.h"
#include "ui/MessageBoxes.h"
#include "ui/TfrmBaseForm.h"

namespace stats {
namespace {

// Above this many rows an export shows its progress and can be cancelled.
constexpr int kProgressRows = 10000;

// Each filter box starts checked; LoadStatSetting later sets it from the stored settings.
QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

QDateEdit* dateEdit(const char* name, QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumWidth(120);
    return edit;
}

// Not editable, so currentText is always an item of the bound list, or empty when the list has
// none.
QComboBox* listBox(const char* name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->setMinimumWidth(180);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// The text "刷新" stays as the button's face when the icon cannot be loaded; with an icon, only the
// icon is shown.
QToolButton* refreshImage(const char* name, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("刷新"));
    const QIcon image = ui::LoadIcon(QStringLiteral("refresh"));
    if (!image.isNull()) {
        button->setIcon(image);
        button->setIconSize(QSize(20, 20));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(96);
    return b;
}

}  // namespace

// An item's index is what cbShowStyle stores in the settings and what btnStatClick casts to
// ShowStyle, so this order must match that enum.
QStringList ShowStyleNames() {
    return {QStringLiteral("数值显示"), QStringLiteral("条型图表"), QStringLiteral("饼型图表"),
            QStringLiteral("折线图表"), QStringLiteral("区域图表"), QStringLiteral("点型图表")};
}

TfrmStatBase::TfrmStatBase(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    setWindowTitle(caption);

    gbCondition = new QGroupBox(QStringLiteral("统计条件"), this);
    gbCondition->setObjectName("gbCondition");
    chkDeliveryDate = checkBox("chkDeliveryDate", QStringLiteral("送货日期:"), gbCondition);
    deBegein = dateEdit("deBegein", gbCondition);
    deEnd = dateEdit("deEnd", gbCondition);
    chkDeliveryNO = checkBox("chkDeliveryNO", QStringLiteral("送货单号:"), gbCondition);
    edtDeliveryNO = new QLineEdit(gbCondition);
    edtDeliveryNO->setObjectName("edtDeliveryNO");
    chkCustomerName = checkBox("chkCustomerName", QStringLiteral("客户名称:"), gbCondition);
    cbCustomerName = listBox("cbCustomerName", gbCondition);
    imgRefreshCustomerName =
        refreshImage("imgRefreshCustomerName", QStringLiteral("刷新客户名称列表"), gbCondition);
    chkCreateRealName = checkBox("chkCreateRealName", QStringLiteral("制单人员:"), gbCondition);
    cbCreateRealName = listBox("cbCreateRealName", gbCondition);
    imgRefreshCreateRealName =
        refreshImage("imgRefreshCreateRealName", QStringLiteral("刷新制单人员列表"), gbCondition);
    lbl1 = new QLabel(QStringLiteral("显示方式:"), gbCondition);
    lbl1->setObjectName("lbl1");
    cbShowStyle = listBox("cbShowStyle", gbCondition);
    cbShowStyle->addItems(ShowStyleNames());
    cbShowStyle->setMinimumWidth(120);
    btnExportExcel = button("btnExportExcel", QStringLiteral("导出Excel"), gbCondition);
    btnStat = button("btnStat", QStringLiteral("统计"), gbCondition);
    // The default button; keyPressEvent passes keys to ui::HandleDefaultButtonKey together with
    // this button.
    btnStat->setDefault(true);
    QFont bold = btnStat->font();
    bold.setBold(true);
    btnStat->setFont(bold);

    auto* grid = new QGridLayout(gbCondition);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto* dates = new QHBoxLayout;
    dates->addWidget(deBegein);
    dates->addWidget(new QLabel(QStringLiteral("至"), gbCondition));
    dates->addWidget(deEnd);
    grid->addWidget(chkDeliveryDate, 0, 0);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(chkDeliveryNO, 0, 3);
    grid->addWidget(edtDeliveryNO, 0, 4);
    grid->addWidget(chkCustomerName, 1, 0);
    auto* customer = new QHBoxLayout;
    customer->addWidget(cbCustomerName, 1);
    customer->addWidget(imgRefreshCustomerName);
    grid->addLayout(customer, 1, 1);
    grid->addWidget(chkCreateRealName, 1, 3);
    auto* creator = new QHBoxLayout;
    creator->addWidget(cbCreateRealName, 1);
    creator->addWidget(imgRefreshCreateRealName);
    grid->addLayout(creator, 1, 4);
    auto* actions = new QHBoxLayout;
    actions->addWidget(lbl1);
    actions->addWidget(cbShowStyle);
    actions->addStretch(1);
    actions->addWidget(btnExportExcel);
    actions->addWidget(btnStat);
    // The action row spans all five filter columns, with the stretch pushing both buttons to the
    // right.
    grid->addLayout(actions, 2, 0, 1, 5);
    // Column 2 holds no widget; it is only a gap between the left and right filter pairs.
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Column 5 holds no widget either; its larger stretch takes spare width so the input columns
    // do not grow without limit.
    grid->setColumnStretch(5, 2);

    gbResult = new QGroupBox(QStringLiteral("统计结果"), this);
    gbResult->setObjectName("gbResult");

    // The chart page is added first at index 0; setGrid later inserts the grid before it, which
    // moves the chart to index 1, the index btnStatClick relies on.
    stack_ = new QStackedWidget(this);
    stack_->setObjectName("resultStack");
    auto* chartPage = new QWidget(stack_);
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    dbcht1 = CreateChartView(chartPage);
    dbcht1->setObjectName("dbcht1");
    lblChartNote = new QLabel(chartPage);
    lblChartNote->setObjectName("lblChartNote");
    lblChartNote->setWordWrap(true);
    lblChartNote->setAlignment(Qt::AlignCenter);
    lblChartNote->setStyleSheet(QStringLiteral("color: #8a5a00; padding: 4px;"));
    // Stays hidden until ShowChart returns a non-empty note.
    lblChartNote->hide();
    chartLayout->addWidget(dbcht1, 1);
    chartLayout->addWidget(lblChartNote);
    stack_->addWidget(chartPage);

    connect(imgRefreshCustomerName, &QToolButton::clicked, this,
            &TfrmStatBase::imgRefreshCustomerNameClick);
    connect(imgRefreshCreateRealName, &QToolButton::clicked, this,
            &TfrmStatBase::imgRefreshCreateRealNameClick);
    // These react to clicked, which setChecked does not emit, so loading the settings never writes
    // them back.
    connect(chkDeliveryDate, &QCheckBox::clicked, this, &TfrmStatBase::chkDeliveryDateClick);
    connect(chkDeliveryNO, &QCheckBox::clicked, this, &TfrmStatBase::chkDeliveryNOClick);
    connect(chkCustomerName, &QCheckBox::clicked, this, &TfrmStatBase::chkCustomerNameClick);
    connect(chkCreateRealName, &QCheckBox::clicked, this, &TfrmStatBase::chkCreateRealNameClick);
    connect(cbShowStyle, &QComboBox::currentIndexChanged, this, &TfrmStatBase::cbShowStyleChange);
    connect(btnStat, &QPushButton::clicked, this, &TfrmStatBase::btnStatClick);
    connect(btnExportExcel, &QPushButton::clicked, this, &TfrmStatBase::btnExportExcelClick);
}

// Must run once, after the subclass has put resultStack() into resultArea. The filter block keeps
// its height and the results take all extra space; neither part can be collapsed to nothing.
void TfrmStatBase::finishLayout(QWidget* resultArea) {
    spltr1 = new QSplitter(Qt::Vertical, this);
    spltr1->setObjectName("spltr1");
    spltr1->setChildrenCollapsible(false);
    spltr1->addWidget(gbCondition);
    spltr1->addWidget(resultArea);
    spltr1->setStretchFactor(0, 0);
    spltr1->setStretchFactor(1, 1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->addWidget(spltr1);
}

QWidget* TfrmStatBase::resultStack() const { return stack_; }

// Inserting at index 0 and making it current shows the grid before any statistics have run.
void TfrmStatBase::setGrid(QTableView* grid, StatTableModel* model) {
    grid_ = grid;
    gridModel_ = model;
    ui::SetupListGrid(grid, model, model->columnWidths());
    stack_->insertWidget(0, grid);
    stack_->setCurrentIndex(0);
}

// Running FormShow here rather than in the constructor lets the virtual initGrid reach the
// subclass, which a call from the base constructor could not.
void TfrmStatBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
        return;
    }
    // Back in front: take over what the other statistics window may have changed in the
    // shared settings, but keep the dates, number and names typed here.
    const StatSettings s = ReadStatSettings();
    // Blocked so that setting the stored index does not run cbShowStyleChange and write the same
    // value back.
    QSignalBlocker block(cbShowStyle);
    cbShowStyle->setCurrentIndex(s.showStyle);
    // No clicked signal comes from setChecked, so the enabling has to be applied explicitly below.
    chkDeliveryDate->setChecked(s.deliveryDate);
    chkDeliveryNO->setChecked(s.deliveryNO);
    chkCustomerName->setChecked(s.customerName);
    chkCreateRealName->setChecked(s.createRealName);
    applyFilterEnabled();
}

void TfrmStatBase::keyPressEvent(QKeyEvent* event) {
    if (!ui::HandleDefaultButtonKey(event, btnStat)) QWidget::keyPressEvent(event);
}

void TfrmStatBase::FormShow() {
    initGrid();
    LoadStatSetting();
}

// Each input, and its refresh button, is usable only while its checkbox is on. Their values are
// kept while disabled, and currentFilter reads them in any case; only the use flags turn them off.
void TfrmStatBase::applyFilterEnabled() {
    deBegein->setEnabled(chkDeliveryDate->isChecked());
    deEnd->setEnabled(chkDeliveryDate->isChecked());
    edtDeliveryNO->setEnabled(chkDeliveryNO->isChecked());
    cbCustomerName->setEnabled(chkCustomerName->isChecked());
    imgRefreshCustomerName->setEnabled(chkCustomerName->isChecked());
    cbCreateRealName->setEnabled(chkCreateRealName->isChecked());
    imgRefreshCreateRealName->setEnabled(chkCreateRealName->isChecked());
}

// The dates are not stored: the range is always the month up to today. QDate::addMonths moves a
// 31st back to the last day of a shorter month.
void TfrmStatBase::LoadStatSetting() {
    const StatSettings s = ReadStatSettings();
    {
        QSignalBlocker block(cbShowStyle);
        cbShowStyle->setCurrentIndex(s.showStyle);
    }
    // Clock read through data::Now, so the default range follows the program's clock.
    const QDateTime now = data::Now();
    deBegein->setDate(now.date().addMonths(-1));
    deEnd->setDate(now.date());
    chkDeliveryDate->setChecked(s.deliveryDate);
    chkDeliveryNO->setChecked(s.deliveryNO);
    chkCustomerName->setChecked(s.customerName);
    // The lists are refilled from the master data on each first show; later shows keep the chosen
    // names.
    masterdata::BindCustomerCombo(cbCustomerName);
    chkCreateRealName->setChecked(s.createRealName);
    masterdata::BindUserRealNameCombo(cbCreateRealName);
    applyFilterEnabled();
}

// The refresh buttons rebind a list, picking up customers or users added since the window opened.
void TfrmStatBase::imgRefreshCustomerNameClick() { masterdata::BindCustomerCombo(cbCustomerName); }

void TfrmStatBase::imgRefreshCreateRealNameClick() {
    masterdata::BindUserRealNameCombo(cbCreateRealName);
}

// Each checkbox click updates the enabling and stores the new state, which the other statistics
// window takes over on its next show.
void TfrmStatBase::chkDeliveryDateClick() {
    applyFilterEnabled();
    WriteStatFilter(kStatDeliveryDate, chkDeliveryDate->isChecked());
}

void TfrmStatBase::chkDeliveryNOClick() {
    applyFilterEnabled();
    WriteStatFilter(kStatDeliveryNO, chkDeliveryNO->isChecked());
}

void TfrmStatBase::chkCustomerNameClick() {
    applyFilterEnabled();
    WriteStatFilter(kStatCustomerName, chkCustomerName->isChecked());
}

void TfrmStatBase::chkCreateRealNameClick() {
    applyFilterEnabled();
    WriteStatFilter(kStatCreateRealName, chkCreateRealName->isChecked());
}

// Stores the style for both windows; export is only offered while the grid is chosen.
void TfrmStatBase::cbShowStyleChange() {
    WriteStatShowStyle(cbShowStyle->currentIndex());
    btnExportExcel->setEnabled(cbShowStyle->currentIndex() == int(ShowStyle::Grid));
}

// Texts are taken untrimmed, even for filters that are off; the use flags decide what counts, and
// trimming is left to the statement builder.
StatFilter TfrmStatBase::currentFilter() const {
    StatFilter f;
    f.useDate = chkDeliveryDate->isChecked();
    f.begin = deBegein->date();
    f.end = deEnd->date();
    f.useDeliveryNO = chkDeliveryNO->isChecked();
    f.deliveryNO = edtDeliveryNO->text();
    f.useCustomer = chkCustomerName->isChecked();
    f.customerName = cbCustomerName->currentText();
    f.useCreator = chkCreateRealName->isChecked();
    f.createRealName = cbCreateRealName->currentText();
    return f;
}

// count and total are only filled in grid mode, and points only in chart mode. The wait cursor
// covers just the query and model update, and is restored before any result is shown.
void TfrmStatBase::btnStatClick() {
    const bool gridMode = cbShowStyle->currentIndex() == int(ShowStyle::Grid);
    int count = 0;
    double total = 0;
    QList<ChartPoint> points;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = runStatistics(currentFilter(), gridMode, &count, &total, &points);
    QApplication::restoreOverrideCursor();
    // On failure neither the title nor the visible page changes, so the previous result stays
    // visible.
    if (!ok) return;  // reported by the data layer; the result stays as it was
    if (gridMode) {
        gbResult->setTitle(QStringLiteral("统计结果 - 记录总数: ") + QString::number(count) +
                           QStringLiteral("    销售总额: ") + delivery::FormatFixed2(total));
        stack_->setCurrentIndex(0);
        return;
    }
    // ShowChart returns a note when it reduced a large result; an empty note hides the label
    // again.
    const QString note =
        ShowChart(dbcht1, caption_, points, static_cast<ShowStyle>(cbShowStyle->currentIndex()));
    lblChartNote->setText(note);
    lblChartNote->setVisible(!note.isEmpty());
    stack_->setCurrentIndex(1);
}

QString TfrmStatBase::exportFileName() const {
    return ExportFileName(caption_, data::Now().date());
}

// Needs a grid model; a blank path means the save dialog was cancelled.
void TfrmStatBase::btnExportExcelClick() {
    if (!gridModel_) return;
    QString path = ui::Ui().saveFileName(this, QStringLiteral("导出Excel"),
                                         exportFileName() + QStringLiteral(".xlsx"),
                                         QStringLiteral("Excel文件 (*.xlsx)"));
    if (path.trimmed().isEmpty()) return;
    // The extension is only added when none was typed: "report" becomes "report.xlsx", while
    // "report.old" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");

    // Column widths are read from the view, so the file follows the widths currently on screen.
    QList<int> widths;
    for (int c = 0; c < gridModel_->columnCount(); ++c) widths << grid_->columnWidth(c);
    const int rows = gridModel_->rowCount();
    std::unique_ptr<QProgressDialog> dialog;
    ExportProgress progress;
    // At most 10000 rows export without a dialog and with an empty progress. Above that, a
    // window-modal dialog shows the rows done, and the callback returns false once cancel has been
    // pressed.
    if (rows > kProgressRows) {
        dialog = std::make_unique<QProgressDialog>(QStringLiteral("正在导出到 Excel 文件……"),
                                                   QStringLiteral("取消"), 0, rows, this);
        dialog->setWindowTitle(QStringLiteral("导出Excel"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        // The lambda holds dialog by reference; this works because dialog lives until the reset
        // right after ExportTable.
        progress = [&dialog](int done, int) {
            dialog->setValue(done);
            return !dialog->wasCanceled();
        };
    }
    const ExportResult result = ExportTable(*gridModel_, widths, path, progress);
    // Closes the progress dialog before any message box appears.
    dialog.reset();
    switch (result.outcome) {
        case ExportOutcome::Written:
            ui::ShowInfo(QStringLiteral("导出成功！"));
            break;
        case ExportOutcome::Cancelled:
            ui::ShowTip(QStringLiteral("导出已取消，没有写入文件。"));
            break;
        case ExportOutcome::Failed:
            // "\r\r" sets the error text apart from the heading.
            ui::ShowError(QStringLiteral("导出失败。") + QStringLiteral("\r\r") + result.error);
            break;
    }
}

}  // namespace stats
