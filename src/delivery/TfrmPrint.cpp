#include "delivery/TfrmPrint.h"

#include <QAction>
#include <QCompleter>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Clock.h"
#include "data/DataPaths.h"
#include "data/IniHelper.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/DeliveryNumbering.h"
#include "delivery/MoneyText.h"
#include "delivery/PrintDelivery.h"
#include "delivery/TfrmDeliveryNO.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/MasterDataBinders.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/ProductStore.h"
#include "report/PreviewWindow.h"
#include "report/ReportPresenter.h"
#include "ui/Look.h"
#include "ui/MessageBoxes.h"
#include "ui/Session.h"
#include "ui/WidgetBinders.h"

namespace delivery {
namespace {

const QString kSection = QStringLiteral("Main");
const QString kListCaption = QStringLiteral("【送货单列表】 总数: ");

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A clickable image of the application's icon set; the text stands in while the icon is
// missing from the resources.
QToolButton* imageButton(const QString& name, const QString& text, const QString& hint,
                         const QString& icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    const QIcon image = ui::LoadIcon(icon);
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

void setBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

}  // namespace

void DropDownComboBox::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

// Cell editors of the line grid: plain text for the product, drop-down lists read afresh for
// unit and remark, decimal editors for quantity and price. The product and number editors
// report every edit so that the picker and the amounts follow the typing.
class LineDelegate : public QStyledItemDelegate {
public:
    explicit LineDelegate(TfrmPrint* form) : QStyledItemDelegate(form), form_(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = createCellEditor(parent, option, index);
        form_->cellEditor_ = editor;
        return editor;
    }

    QWidget* createCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
        switch (index.column()) {
            case TfrmPrint::ColProduct: {
                auto* edit = new QLineEdit(parent);
                edit->setFrame(false);
                edit->setAlignment(Qt::AlignCenter);
                QObject::connect(
                    edit, &QLineEdit::textEdited, form_,
                    [f = form_, edit](const QString& t) { f->productEditorEdited(edit, t); });
                form_->productEditor_ = edit;
                QObject::connect(edit, &QObject::destroyed, form_, [f = form_, edit] {
                    if (f->productEditor_ == edit) f->productEditor_ = nullptr;
                });
                return edit;
            }
            case TfrmPrint::ColQuantity:
            case TfrmPrint::ColPrice: {
                auto* edit = new QLineEdit(parent);
                edit->setFrame(false);
                edit->setAlignment(Qt::AlignCenter);
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
                QObject::connect(
                    edit, &QLineEdit::textEdited, form_,
                    [f = form_, edit](const QString& t) { f->numberEditorEdited(edit, t); });
                return edit;
            }
            case TfrmPrint::ColUnit:
            case TfrmPrint::ColRemark: {
                auto* combo = new QComboBox(parent);
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->addItems(masterdata::NameValues(index.column() == TfrmPrint::ColUnit
                                                           ? masterdata::kUnitTable
                                                           : masterdata::kRemarkTable));
                return combo;
            }
            default:
                return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // The cell follows the typing; writing the same text back would move the cursor.
            if (edit->text() != text) edit->setText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentText() != text) {
                // A text that is not in the list leaves no item current, so that the down
                // arrow starts at the first item.
                combo->setCurrentIndex(combo->findText(text));
                combo->setEditText(text);
            }
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, edit->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText());
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

    void closeAndKeep(QWidget* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    // Runs before the grid's own handling of the editor's keys: while the picker is open, the
    // arrow keys move its current row, Enter takes the product and Esc only closes it.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == form_->productEditor_ && event->type() == QEvent::KeyPress &&
            form_->pickerVisible()) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
                case Qt::Key_Up:
                    form_->movePicker(-1);
                    return true;
                case Qt::Key_Down:
                    form_->movePicker(1);
                    return true;
                case Qt::Key_PageUp:
                    form_->movePicker(-5);
                    return true;
                case Qt::Key_PageDown:
                    form_->movePicker(5);
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    if (form_->TakeProduct(form_->sgSelectProduct->currentRow(), false))
                        return true;
                    form_->HidePicker();
                    break;
                case Qt::Key_Escape:
                    form_->HidePicker();
                    return true;
                default:
                    break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TfrmPrint* form_;
};

TfrmPrint::TfrmPrint(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("打印送货单"));
    delegate_ = new LineDelegate(this);
    buildEditor();
    buildList();

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(gbAdd);
    splitter->addWidget(gbList);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);

    // The picker floats over the editor.
    sgSelectProduct = new QTableWidget(0, 6, this);
    sgSelectProduct->setObjectName(QStringLiteral("sgSelectProduct"));
    sgSelectProduct->setToolTip(QStringLiteral("按ESC: 关闭"));
    sgSelectProduct->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSelectProduct->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSelectProduct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSelectProduct->setFocusPolicy(Qt::NoFocus);  // the typing stays in the cell
    sgSelectProduct->verticalHeader()->hide();
    sgSelectProduct->setAlternatingRowColors(true);
    sgSelectProduct->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgSelectProduct->setFrameShape(QFrame::Box);
    sgSelectProduct->hide();
    connect(sgSelectProduct, &QTableWidget::cellClicked, this,
            [this](int row, int) { TakeProduct(row, true); });

    InitGrid();

    auto* storeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    storeShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(storeShortcut, &QShortcut::activated, this, [this] {
        if (btnAdd->isEnabled()) btnAdd->click();
    });
}

void TfrmPrint::buildEditor() {
    gbAdd = new QGroupBox(QStringLiteral("【编辑收据】"), this);
    gbAdd->setObjectName(QStringLiteral("gbAdd"));

    cbCustomerName = new QComboBox(gbAdd);
    cbCustomerName->setObjectName(QStringLiteral("cbCustomerName"));
    cbCustomerName->setEditable(true);
    cbCustomerName->setInsertPolicy(QComboBox::NoInsert);
    cbCustomerName->setToolTip(QStringLiteral("可输入【助记码】或【客户名称】快速查询"));
    cbCustomerName->setMaxVisibleItems(20);
    cbCustomerName->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbCustomerName->completer()->setFilterMode(Qt::MatchContains);
    imgRefreshCustomer =
        imageButton(QStringLiteral("imgRefreshCustomer"), QStringLiteral("刷新"),
                    QStringLiteral("刷新客户名称列表"), QStringLiteral("refresh"), gbAdd);
    edtCustomerRealName = new QLineEdit(gbAdd);
    edtCustomerPhone = new QLineEdit(gbAdd);
    edtCustomerAddress = new QLineEdit(gbAdd);
    edtDeliveryNO = new QLineEdit(QStringLiteral("000001"), gbAdd);
    edtDeliveryNO->setObjectName(QStringLiteral("edtDeliveryNO"));
    edtDeliveryNO->setReadOnly(true);
    edtDeliveryNO->setToolTip(QStringLiteral("单击: 获取最新收据编号\r\n双击: 重新设置收据编号"));
    edtDeliveryNO->setCursor(Qt::PointingHandCursor);
    setBold(edtDeliveryNO);
    edtDeliveryNO->installEventFilter(this);
    lblDeliveryNO = new QLabel(QStringLiteral("0"), gbAdd);
    lblDeliveryNO->setVisible(false);
    deDeliveryDate = new QDateEdit(gbAdd);
    deDeliveryDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    deDeliveryDate->setCalendarPopup(true);
    tpDeliveryTime = new QTimeEdit(QTime(0, 0), gbAdd);
    tpDeliveryTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    cbRemarkMain = new QComboBox(gbAdd);
    cbRemarkMain->setEditable(true);
    cbRemarkMain->setInsertPolicy(QComboBox::NoInsert);
    cbRemarkMain->setToolTip(QStringLiteral("当收据模板不支持每个产品分别备注时使用"));
    imgRefreshRemarkMain =
        imageButton(QStringLiteral("imgRefreshRemarkMain"), QStringLiteral("刷新"),
                    QStringLiteral("刷新送货单备注列表"), QStringLiteral("refresh"), gbAdd);
    edtCreateRealName = new QLineEdit(gbAdd);
    edtCreateRealName->setReadOnly(true);
    edtTotalMoneyBig = new QLineEdit(QStringLiteral("零元零角零分"), gbAdd);
    edtTotalMoneyBig->setReadOnly(true);
    setBold(edtTotalMoneyBig);
    edtTotalMoney = new QLineEdit(QStringLiteral("0.00"), gbAdd);
    edtTotalMoney->setReadOnly(true);
    edtTotalMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setBold(edtTotalMoney);
    imgClean = imageButton(QStringLiteral("imgClean"), QStringLiteral("重置"),
                           QStringLiteral("重置/清空已输入的内容"), QStringLiteral("clear"), gbAdd);
    btnAdd = new QPushButton(QStringLiteral("添加送货单"), gbAdd);
    btnAdd->setToolTip(QStringLiteral("Ctrl+S"));
    btnEdit = new QPushButton(QStringLiteral("修改送货单"), gbAdd);
    btnEdit->setEnabled(false);
    for (QPushButton* b : {btnAdd, btnEdit}) b->setMinimumWidth(110);

    sgAdd = new QTableWidget(kLineCount, 7, gbAdd);
    sgAdd->setObjectName(QStringLiteral("sgAdd"));
    sgAdd->setItemDelegate(delegate_);
    sgAdd->verticalHeader()->hide();
    sgAdd->setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing on a click of the selected cell: its delay would swallow the first keys typed
    // right after the click.
    sgAdd->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    sgAdd->setAlternatingRowColors(true);
    // The product column takes the room that is left, so the grid fits a 1366-pixel screen.
    sgAdd->horizontalHeader()->setSectionResizeMode(ColProduct, QHeaderView::Stretch);
    sgAdd->verticalHeader()->setDefaultSectionSize(sgAdd->fontMetrics().height() + 10);
    sgAdd->setMinimumHeight(sgAdd->verticalHeader()->defaultSectionSize() * 5);
    sgAdd->installEventFilter(this);
    pmAdd = new QMenu(sgAdd);
    mnCleanSGInput = pmAdd->addAction(QStringLiteral("清空选中行数据(&D)"));
    mnCleanSGAllInput = pmAdd->addAction(QStringLiteral("清空所有行数据(&C)"));
    sgAdd->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgAdd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmAdd->popup(sgAdd->viewport()->mapToGlobal(p)); });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    auto* customerRow = new QHBoxLayout;
    customerRow->setSpacing(2);
    customerRow->addWidget(cbCustomerName, 1);
    customerRow->addWidget(imgRefreshCustomer);
    auto* remarkRow = new QHBoxLayout;
    remarkRow->setSpacing(2);
    remarkRow->addWidget(cbRemarkMain, 1);
    remarkRow->addWidget(imgRefreshRemarkMain);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(4);
    dateRow->addWidget(deDeliveryDate, 3);
    dateRow->addWidget(tpDeliveryTime, 2);

    grid->addWidget(fieldLabel(QStringLiteral("客户名称:"), gbAdd), 0, 0);
    grid->addLayout(customerRow, 0, 1);
    grid->addWidget(fieldLabel(QStringLiteral("联  系  人:"), gbAdd), 0, 2);
    grid->addWidget(edtCustomerRealName, 0, 3);
    grid->addWidget(fieldLabel(QStringLiteral("客户电话:"), gbAdd), 0, 4);
    grid->addWidget(edtCustomerPhone, 0, 5);
    grid->addWidget(fieldLabel(QStringLiteral("送货地址:"), gbAdd), 1, 0);
    grid->addWidget(edtCustomerAddress, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("送货单号:"), gbAdd), 1, 2);
    grid->addWidget(edtDeliveryNO, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("送货日期:"), gbAdd), 1, 4);
    grid->addLayout(dateRow, 1, 5);
    grid->addWidget(fieldLabel(QStringLiteral("送货单备注: "), gbAdd), 2, 0);
    grid->addLayout(remarkRow, 2, 1);
    grid->addWidget(fieldLabel(QStringLiteral("制单人员:"), gbAdd), 2, 2);
    grid->addWidget(edtCreateRealName, 2, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);

    auto* totals = new QHBoxLayout;
    totals->setSpacing(6);
    totals->addWidget(fieldLabel(QStringLiteral("合计金额:"), gbAdd));
    totals->addWidget(edtTotalMoneyBig, 3);
    totals->addWidget(fieldLabel(QStringLiteral("合计小写:"), gbAdd));
    totals->addWidget(edtTotalMoney, 1);
    totals->addSpacing(12);
    totals->addWidget(imgClean);
    totals->addWidget(btnAdd);
    totals->addWidget(btnEdit);

    auto* box = new QVBoxLayout(gbAdd);
    box->setContentsMargins(8, 6, 8, 6);
    box->setSpacing(6);
    box->addLayout(grid);
    box->addWidget(sgAdd, 1);
    box->addLayout(totals);

    setTabOrder(cbCustomerName, edtCustomerRealName);
    setTabOrder(edtCustomerRealName, edtCustomerPhone);
    setTabOrder(edtCustomerPhone, edtCustomerAddress);
    setTabOrder(edtCustomerAddress, deDeliveryDate);
    setTabOrder(deDeliveryDate, tpDeliveryTime);
    setTabOrder(tpDeliveryTime, cbRemarkMain);
    setTabOrder(cbRemarkMain, sgAdd);
    setTabOrder(sgAdd, btnAdd);
    setTabOrder(btnAdd, btnEdit);

    connect(cbCustomerName, &QComboBox::editTextChanged, this, &TfrmPrint::cbCustomerNameChange);
    connect(imgRefreshCustomer, &QToolButton::clicked, this, &TfrmPrint::LoadCustomerNames);
    connect(imgRefreshRemarkMain, &QToolButton::clicked, this, &TfrmPrint::loadRemarkNames);
    connect(imgClean, &QToolButton::clicked, this, &TfrmPrint::ResetInput);
    connect(edtDeliveryNO, &QLineEdit::textChanged, lblDeliveryNO, &QLabel::setText);
    auto capitals = [this] {
        edtTotalMoneyBig->setText(MoneyToCapital(ParseNumber(edtTotalMoney->text()).value_or(0)));
    };
    connect(edtTotalMoney, &QLineEdit::textChanged, this, capitals);
    connect(edtCreateRealName, &QLineEdit::textChanged, this, capitals);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmPrint::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmPrint::btnEditClick);
    connect(mnCleanSGInput, &QAction::triggered, this, &TfrmPrint::mnCleanSGInputClick);
    connect(mnCleanSGAllInput, &QAction::triggered, this, &TfrmPrint::mnCleanSGAllInputClick);
    connect(sgAdd, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row < 0) return;
        if (column == ColProduct) {
            SearchProduct(sgAdd->item(row, column)->text());
        } else {
            HidePicker();
        }
    });
    connect(sgAdd, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int oldRow, int oldColumn) {
                if (row != oldRow || column != oldColumn) HidePicker();
            });
    connect(sgAdd, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_) return;
        if (item->column() == ColQuantity || item->column() == ColPrice)
            CalcTotalMoney(item->row(), true);
    });
}

void TfrmPrint::buildList() {
    gbList = new QGroupBox(QStringLiteral("【收据列表】 总数: 0"), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    cbListFilter = new QComboBox(gbList);
    cbListFilter->setObjectName(QStringLiteral("cbListFilter"));
    cbListFilter->addItems(ListFilterNames());
    cbTemplate = new DropDownComboBox(gbList);
    cbTemplate->setObjectName(QStringLiteral("cbTemplate"));
    cbTemplate->setMinimumWidth(200);
    cbTemplate->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    imgPreviewDelivery =
        imageButton(QStringLiteral("imgPreviewDelivery"), QStringLiteral("预览"),
                    QStringLiteral("预览送货单"), QStringLiteral("preview"), gbList);
    btnPrintDelivery = new QPushButton(QStringLiteral("打印送货单"), gbList);

    listModel = new DeliveryListModel(this);
    sgList = new QTableView(gbList);
    sgList->setObjectName(QStringLiteral("sgList"));
    sgList->setModel(listModel);
    sgList->setToolTip(QStringLiteral("双击修改送货单"));
    sgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgList->setSelectionMode(QAbstractItemView::SingleSelection);
    sgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgList->setAlternatingRowColors(true);
    sgList->verticalHeader()->hide();
    sgList->verticalHeader()->setDefaultSectionSize(sgList->fontMetrics().height() + 8);
    // Every row has the same height, so the view never measures 200,000 rows.
    sgList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QList<int> widths = DeliveryListModel::columnWidths();
    for (int c = 0; c < widths.size(); ++c) sgList->setColumnWidth(c, widths.at(c));
    // The address takes the room that is left; the other columns keep their widths.
    sgList->horizontalHeader()->setSectionResizeMode(DeliveryListModel::ColAddress,
                                                     QHeaderView::Stretch);
    sgList->installEventFilter(this);

    pmList = new QMenu(this);
    mniPrintDelivery = pmList->addAction(QStringLiteral("打印选中收据(&P)"));
    mniPreviewDelivery = pmList->addAction(QStringLiteral("预览选中收据(&V)"));
    pmList->addSeparator();
    mniEditDelivery = pmList->addAction(QStringLiteral("修改选中收据(&E)"));
    mniDeleteDelivery = pmList->addAction(QStringLiteral("删除选中收据(&D)"));
    pmList->addSeparator();
    mniDeleteAllDelivery = pmList->addAction(QStringLiteral("删除所有收据(&C)"));
    for (QWidget* w : {static_cast<QWidget*>(sgList), static_cast<QWidget*>(gbAdd)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { pmList->popup(w->mapToGlobal(p)); });
    }

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(new QLabel(QStringLiteral("显示范围："), gbList));
    bar->addWidget(cbListFilter);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("打印模板："), gbList));
    bar->addWidget(cbTemplate);
    bar->addWidget(imgPreviewDelivery);
    bar->addWidget(btnPrintDelivery);
    auto* box = new QVBoxLayout(gbList);
    box->setContentsMargins(8, 6, 8, 6);
    box->setSpacing(6);
    box->addLayout(bar);
    box->addWidget(sgList, 1);

    connect(cbListFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) cbListFilterChange();
    });
    connect(cbTemplate, &DropDownComboBox::dropDown, this, &TfrmPrint::BindTemplateCombo);
    connect(cbTemplate, &QComboBox::activated, this, &TfrmPrint::cbTemplateChange);
    connect(sgList, &QTableView::doubleClicked, this, &TfrmPrint::sgListDblClick);
    connect(mniEditDelivery, &QAction::triggered, this, &TfrmPrint::sgListDblClick);
    connect(mniDeleteDelivery, &QAction::triggered, this, &TfrmPrint::mniDeleteDeliveryClick);
    connect(mniDeleteAllDelivery, &QAction::triggered, this, &TfrmPrint::mniDeleteAllDeliveryClick);
    connect(mniPrintDelivery, &QAction::triggered, this, [this] { PrintDelivery(false); });
    connect(mniPreviewDelivery, &QAction::triggered, this, [this] { PrintDelivery(true); });
    connect(btnPrintDelivery, &QPushButton::clicked, this, [this] { PrintDelivery(false); });
    connect(imgPreviewDelivery, &QToolButton::clicked, this, [this] { PrintDelivery(true); });
}

void TfrmPrint::InitGrid() {
    const QStringList headers = {QStringLiteral("序号"),    QStringLiteral("名称及规格"),
                                 QStringLiteral("单位"),    QStringLiteral("数量"),
                                 QStringLiteral("单价"),    QStringLiteral("金额"),
                                 QStringLiteral("明细备注")};
    sgAdd->setHorizontalHeaderLabels(headers);
    const int widths[] = {50, 350, 130, 130, 130, 130, 200};
    for (int c = 0; c < 7; ++c) sgAdd->setColumnWidth(c, widths[c]);
    filling_ = true;
    for (int r = 0; r < kLineCount; ++r) {
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(c == ColNo ? QString::number(r + 1) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            if (c == ColNo) {
                // A fixed column: Tab from the last cell of a line goes on to the next
                // line's product, not to its number. The brush keeps the numbers from
                // being drawn grey.
                item->setFlags(Qt::NoItemFlags);
                item->setForeground(sgAdd->palette().brush(QPalette::Active, QPalette::Text));
            }
            if (c == ColAmount) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            sgAdd->setItem(r, c, item);
        }
    }
    filling_ = false;

    sgSelectProduct->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("助记码"), QStringLiteral("名称及规格"),
         QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("明细备注")});
    const int pickerWidths[] = {50, 100, 200, 70, 100, 100};
    int total = 2 * sgSelectProduct->frameWidth() +
                sgSelectProduct->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 6; ++c) {
        sgSelectProduct->setColumnWidth(c, pickerWidths[c]);
        total += pickerWidths[c];
    }
    sgSelectProduct->verticalHeader()->setDefaultSectionSize(
        sgSelectProduct->fontMetrics().height() + 8);
    sgSelectProduct->resize(total,
                            sgSelectProduct->horizontalHeader()->sizeHint().height() +
                                10 * sgSelectProduct->verticalHeader()->defaultSectionSize() +
                                2 * sgSelectProduct->frameWidth());
}

void TfrmPrint::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmPrint::FormShow() {
    InitGrid();
    const data::Expected<QString> number = GetDeliveryNO();
    if (number) {
        SetDeliveryNO(*number);
    } else {
        ui::ShowError(number.error());
    }
    edtCreateRealName->setText(ui::Session().CurrentRealName);
    const QDateTime now = data::Now();
    deDeliveryDate->setDate(now.date());
    tpDeliveryTime->setTime(now.time());
    loadRemarkNames();
    BindTemplateCombo();
    LoadCustomerNames();
    loading_ = true;
    int filter = data::ReadConfigInteger(kSection, "DeliveryListFilter", 0);
    if (filter < 0 || filter >= cbListFilter->count()) filter = 0;
    cbListFilter->setCurrentIndex(filter);
    const int templateIndex = data::ReadConfigInteger(kSection, kDeliveryTemplateIndexKey, 0);
    cbTemplate->setCurrentIndex(templateIndex < cbTemplate->count() ? templateIndex : -1);
    loading_ = false;
    refreshListCaption();
    sgAdd->setCurrentCell(0, ColProduct);
}

void TfrmPrint::SetDeliveryNO(const QString& number) { edtDeliveryNO->setText(number); }

void TfrmPrint::loadRemarkNames() {
    masterdata::BindNameCombo(masterdata::kRemarkTable, cbRemarkMain);
}

void TfrmPrint::LoadCustomerNames() {
    customerSync_ = true;
    masterdata::BindCustomerCombo(cbCustomerName);
    cbCustomerName->setCurrentIndex(-1);
    cbCustomerName->clearEditText();
    customerSync_ = false;
}

void TfrmPrint::cbCustomerNameChange(const QString& text) {
    if (customerSync_ || text.trimmed().isEmpty()) return;
    const QList<masterdata::Customer> found = masterdata::FindCustomers(text.trimmed());
    if (found.size() != 1) return;
    const masterdata::Customer& c = found.first();
    customerSync_ = true;
    if (cbCustomerName->currentText() != c.name) cbCustomerName->setEditText(c.name);
    edtCustomerRealName->setText(c.realName);
    edtCustomerPhone->setText(c.phone);
    edtCustomerAddress->setText(c.address);
    customerSync_ = false;
}

void TfrmPrint::BindTemplateCombo() {
    if (ui::ListFilesToComboBox(data::TemplateDir(), cbTemplate, true, QStringLiteral(".fr3")) > 0)
        cbTemplate->setCurrentIndex(0);
}

void TfrmPrint::cbTemplateChange() {
    data::WriteConfigInteger(kSection, kDeliveryTemplateIndexKey, cbTemplate->currentIndex());
}

// --- line grid ---

bool TfrmPrint::pickerVisible() const { return sgSelectProduct->isVisible(); }

void TfrmPrint::HidePicker() { sgSelectProduct->hide(); }

void TfrmPrint::placePicker() {
    const int row = std::max(0, sgAdd->currentRow());
    QRect cell = sgAdd->visualRect(sgAdd->model()->index(row, ColProduct));
    cell.moveTopLeft(sgAdd->viewport()->mapTo(this, cell.topLeft()));
    int y = cell.bottom() + 1;
    if (y + sgSelectProduct->height() > height()) y = cell.top() - sgSelectProduct->height();
    const int x = std::clamp(cell.left(), 0, std::max(0, width() - sgSelectProduct->width()));
    sgSelectProduct->move(x, std::max(0, y));
}

void TfrmPrint::SearchProduct(const QString& text) {
    const QList<masterdata::Product> products =
        masterdata::SearchProducts(text.trimmed(), kPickerLimit);
    sgSelectProduct->setUpdatesEnabled(false);
    sgSelectProduct->clearContents();
    sgSelectProduct->setRowCount(static_cast<int>(products.size()));
    for (int r = 0; r < products.size(); ++r) {
        const masterdata::Product& p = products.at(r);
        const QString cells[] = {QString::number(r + 1), p.code,  p.name, p.unit,
                                 FormatFixed2(p.price),  p.remark};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            sgSelectProduct->setItem(r, c, item);
        }
    }
    if (!products.isEmpty()) sgSelectProduct->selectRow(0);
    sgSelectProduct->setUpdatesEnabled(true);
    placePicker();
    sgSelectProduct->show();
    sgSelectProduct->raise();
}

void TfrmPrint::movePicker(int step) {
    const int rows = sgSelectProduct->rowCount();
    if (rows == 0) return;
    const int row = std::clamp(sgSelectProduct->currentRow() + step, 0, rows - 1);
    sgSelectProduct->selectRow(row);
    sgSelectProduct->scrollToItem(sgSelectProduct->item(row, 0));
}

bool TfrmPrint::TakeProduct(int pickerRow, bool withRemark) {
    const int row = sgAdd->currentRow();
    if (row < 0 || pickerRow < 0 || pickerRow >= sgSelectProduct->rowCount()) return false;
    auto cell = [this, pickerRow](int c) { return sgSelectProduct->item(pickerRow, c)->text(); };
    const QString name = cell(2);
    const QString price = FormatFixed2(ParseNumber(cell(4)).value_or(0));
    if (productEditor_) {
        // Close the open cell editor with the product's name, not with the search text.
        static_cast<QLineEdit*>(productEditor_)->setText(name);
        delegate_->closeAndKeep(productEditor_);
    }
    filling_ = true;
    sgAdd->item(row, ColProduct)->setText(name);
    sgAdd->item(row, ColUnit)->setText(cell(3));
    sgAdd->item(row, ColQuantity)->setText(QStringLiteral("1"));
    sgAdd->item(row, ColPrice)->setText(price);
    sgAdd->item(row, ColAmount)->setText(price);
    if (withRemark) sgAdd->item(row, ColRemark)->setText(cell(5));
    filling_ = false;
    HidePicker();
    CalcTotalMoney(row, false);
    // Next comes the quantity.
    sgAdd->setCurrentCell(row, ColQuantity);
    sgAdd->setFocus();
    return true;
}

void TfrmPrint::productEditorEdited(QWidget*, const QString& text) {
    const int row = sgAdd->currentRow();
    if (row < 0) return;
    filling_ = true;
    sgAdd->item(row, ColProduct)->setText(text);
    filling_ = false;
    SearchProduct(text);
}

void TfrmPrint::numberEditorEdited(QWidget*, const QString& text) {
    const int row = sgAdd->currentRow();
    const int column = sgAdd->currentColumn();
    if (row < 0 || (column != ColQuantity && column != ColPrice)) return;
    sgAdd->item(row, column)->setText(text);  // itemChanged computes the line
}

void TfrmPrint::CalcTotalMoney(int row, bool computeLine) {
    if (row >= 0 && row < kLineCount) {
        const QString q = sgAdd->item(row, ColQuantity)->text().trimmed();
        const QString p = sgAdd->item(row, ColPrice)->text().trimmed();
        if (p == QLatin1String("-")) return;  // a negative price is being typed
        if (computeLine && !q.isEmpty() && !p.isEmpty()) {
            const std::optional<double> quantity = ParseNumber(q);
            const std::optional<double> price = ParseNumber(p);
            if (!quantity || !price) return;  // half-typed number: keep line and total
            filling_ = true;
            sgAdd->item(row, ColAmount)->setText(FormatFixed2(*price * *quantity));
            filling_ = false;
        }
    }
    double total = 0;
    for (int r = 0; r < kLineCount; ++r) {
        const QString a = sgAdd->item(r, ColAmount)->text().trimmed();
        if (a.isEmpty()) continue;
        total += ParseNumber(a).value_or(0);
    }
    edtTotalMoney->setText(FormatFixed2(total));
}

void TfrmPrint::ResetInput() {
    sgAdd->reset();  // drops an open cell editor without storing it
    HidePicker();
    const QDateTime now = data::Now();
    deDeliveryDate->setDate(now.date());
    tpDeliveryTime->setTime(now.time());
    edtTotalMoney->setText(QStringLiteral("0.00"));
    lblDeliveryNO->setText(edtDeliveryNO->text());
    cbRemarkMain->setCurrentIndex(-1);
    cbRemarkMain->clearEditText();
    filling_ = true;
    for (int r = 0; r < kLineCount; ++r)
        for (int c = ColProduct; c <= ColRemark; ++c) sgAdd->item(r, c)->setText(QString());
    filling_ = false;
    sgAdd->setCurrentCell(0, ColQuantity);
}

void TfrmPrint::mnCleanSGInputClick() {
    const int row = sgAdd->currentRow();
    if (row < 0) return;
    sgAdd->reset();
    filling_ = true;
    for (int c = ColProduct; c <= ColRemark; ++c) sgAdd->item(row, c)->setText(QString());
    filling_ = false;
    sgAdd->setCurrentCell(row, ColProduct);
    CalcTotalMoney(row, false);
}

void TfrmPrint::mnCleanSGAllInputClick() {
    sgAdd->reset();
    const int row = std::max(0, sgAdd->currentRow());
    filling_ = true;
    for (int r = 0; r < kLineCount; ++r)
        for (int c = ColProduct; c <= ColRemark; ++c) sgAdd->item(r, c)->setText(QString());
    filling_ = false;
    sgAdd->setCurrentCell(row, ColProduct);
    CalcTotalMoney(row, false);
}

bool TfrmPrint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtDeliveryNO) {
        if (event->type() == QEvent::MouseButtonRelease) {
            edtDeliveryNOClick();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            edtDeliveryNODblClick();
            return true;
        }
    } else if (watched == sgAdd && event->type() == QEvent::KeyPress &&
               sgAdd->currentColumn() == ColProduct && pickerVisible()) {
        // The cell is selected but not being edited: the same keys steer the picker.
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up:
                movePicker(-1);
                return true;
            case Qt::Key_Down:
                movePicker(1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                TakeProduct(sgSelectProduct->currentRow(), false);
                return true;
            case Qt::Key_Escape:
                HidePicker();
                return true;
            default:
                break;
        }
    } else if (watched == sgList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            sgListDblClick();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            mniDeleteDeliveryClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPrint::edtDeliveryNOClick() {
    const data::Expected<QString> number = GetDeliveryNO();
    if (!number) {
        ui::ShowError(number.error());
        return;
    }
    SetDeliveryNO(*number);
}

void TfrmPrint::edtDeliveryNODblClick() {
    auto& slot = ui::Slots().frmDeliveryNO;
    if (!slot) slot = new TfrmDeliveryNO(this);
    auto* form = qobject_cast<TfrmDeliveryNO*>(slot.data());
    if (!form) return;
    if (form->parentWidget() != this && !form->isWindow()) {
        // The slot's form lives in a tab, perhaps one the user is not looking at; taking it
        // out would leave an empty tab behind, so the editor opens a window of its own.
        if (!numberingWindow_) numberingWindow_ = new TfrmDeliveryNO(this);
        form = qobject_cast<TfrmDeliveryNO*>(numberingWindow_.data());
    }
    form->showAsWindow();
}

// --- storing ---

// A cell still being edited (a unit typed but not yet confirmed, when the note is stored
// with the keyboard shortcut) belongs to the note.
void TfrmPrint::commitCellEditor() {
    if (cellEditor_) delegate_->closeAndKeep(cellEditor_);
}

NoteInput TfrmPrint::collectNote() const {
    NoteInput n;
    n.deliveryNO = lblDeliveryNO->text();
    const QTime t = tpDeliveryTime->time();
    n.deliveryDate = QDateTime(deDeliveryDate->date(), QTime(t.hour(), t.minute(), t.second()));
    n.customerName = cbCustomerName->currentText();
    n.customerRealName = edtCustomerRealName->text();
    n.customerPhone = edtCustomerPhone->text();
    n.customerAddress = edtCustomerAddress->text();
    n.totalMoney = edtTotalMoney->text();
    n.totalMoneyBig = edtTotalMoneyBig->text();
    n.remark = cbRemarkMain->currentText();
    n.createRealName = edtCreateRealName->text();
    for (int r = 0; r < kLineCount; ++r) {
        auto text = [this, r](int c) { return sgAdd->item(r, c)->text(); };
        n.lines << LineInput{text(ColProduct), text(ColUnit),   text(ColQuantity),
                             text(ColPrice),   text(ColAmount), text(ColRemark)};
    }
    return n;
}

void TfrmPrint::btnAddClick() {
    commitCellEditor();
    const data::Expected<PreparedNote> note = CheckInput(collectNote());
    if (!note) {
        ui::ShowError(note.error());
        return;
    }
    const StoreResult result = AddDelivery(*note);
    if (!result.stored) {
        ui::ShowError(result.message);  // the editor keeps everything
        return;
    }
    // The new note goes on top of the list; reloading a million notes is not needed for it.
    if (listModel->addStored(result.deliveryNO))
        gbList->setTitle(kListCaption + QString::number(listModel->rowCount()));
    const data::Expected<QString> next = GetDeliveryNO();
    if (next) SetDeliveryNO(*next);
    if (!result.message.isEmpty()) ui::ShowError(result.message);
    if (!next) ui::ShowError(next.error());
    ResetInput();
}

void TfrmPrint::btnEditClick() {
    commitCellEditor();
    const data::Expected<PreparedNote> note = CheckInput(collectNote());
    if (!note) {
        ui::ShowError(note.error());
        return;
    }
    const StoreResult result = ReplaceDelivery(lblDeliveryNO->text(), *note);
    if (!result.stored) {
        ui::ShowError(result.message);
        return;
    }
    refreshListCaption();
    const data::Expected<QString> next = GetDeliveryNO();
    if (next) {
        SetDeliveryNO(*next);
    } else {
        ui::ShowError(next.error());
    }
    btnEdit->setEnabled(false);
    ResetInput();
}

// --- list ---

QString TfrmPrint::LoadList() {
    const int filter = std::max(0, cbListFilter->currentIndex());
    listModel->reload(static_cast<ListFilter>(filter), data::Now());
    return QString::number(listModel->rowCount());
}

void TfrmPrint::refreshListCaption() { gbList->setTitle(kListCaption + LoadList()); }

void TfrmPrint::cbListFilterChange() {
    refreshListCaption();
    data::WriteConfigInteger(kSection, "DeliveryListFilter", cbListFilter->currentIndex());
}

bool TfrmPrint::checkRights() {
    if (ui::Session().isAdministrator()) return true;
    ui::ShowTip(ui::RightsTipsText());
    return false;
}

void TfrmPrint::sgListDblClick() {
    if (!checkRights()) return;
    const ListRow* row = listModel->rowAt(sgList->currentIndex().row());
    if (!row) return;
    const ListRow note = *row;  // the list may be reloaded below
    btnEdit->setEnabled(true);
    ResetInput();
    SetDeliveryNO(note.deliveryNO);
    lblDeliveryNO->setText(note.deliveryNO);
    deDeliveryDate->setDate(note.deliveryDate.date());
    tpDeliveryTime->setTime(note.deliveryDate.time());
    customerSync_ = true;  // the stored contact data stand, whatever the quick search finds
    cbCustomerName->setEditText(note.customerName);
    customerSync_ = false;
    edtCustomerRealName->setText(note.customerRealName);
    edtCustomerPhone->setText(note.customerPhone);
    edtCustomerAddress->setText(note.customerAddress);
    edtTotalMoney->setText(FormatFixed2(note.totalMoney));
    ui::SetComboBoxItemIndex(cbRemarkMain, note.remark);

    const QList<DetailRow> lines = DeliveryLines(note.deliveryNO);
    filling_ = true;
    for (int k = 0; k < lines.size() && k < kLineCount; ++k) {
        const DetailRow& d = lines.at(k);
        sgAdd->item(k, ColProduct)->setText(d.product);
        sgAdd->item(k, ColUnit)->setText(d.unit);
        sgAdd->item(k, ColQuantity)->setText(d.num);
        sgAdd->item(k, ColPrice)->setText(FormatFixed2(d.price));
        sgAdd->item(k, ColAmount)->setText(FormatFixed2(d.subTotal));
        sgAdd->item(k, ColRemark)->setText(d.remark);
    }
    filling_ = false;
    if (lines.size() > kLineCount) {
        ui::ShowInfo(QStringLiteral("送货单“%1”有 %2 行明细，编辑区只能显示前 %3 行。\r\r"
                                    "保存修改时只会保留这 %3 行。")
                         .arg(note.deliveryNO)
                         .arg(lines.size())
                         .arg(kLineCount));
    }
}

void TfrmPrint::mniDeleteDeliveryClick() {
    if (!checkRights()) return;
    const ListRow* row = listModel->rowAt(sgList->currentIndex().row());
    if (!row) return;
    lblDeliveryNO->setText(row->deliveryNO);
    DeleteDelivery(row->deliveryNO);
    refreshListCaption();
}

void TfrmPrint::mniDeleteAllDeliveryClick() {
    if (!checkRights()) return;
    if (!ui::AskConfirm(QStringLiteral("将删除全部送货单，删除后不能恢复！") +
                        QStringLiteral("\r\r") +
                        QStringLiteral("选【是】继续删除，选【否】取消操作")))
        return;
    const QList<qint64> ids = listModel->ids();
    if (const ListRow* last = listModel->rowAt(listModel->rowCount() - 1))
        lblDeliveryNO->setText(last->deliveryNO);
    DeleteDeliveriesById(ids);
    refreshListCaption();
}

void TfrmPrint::PrintDelivery(bool preview) {
    const ListRow* row = listModel->rowAt(sgList->currentIndex().row());
    if (!row) {
        ui::ShowTip(QStringLiteral("请先在送货单列表中选中要打印的送货单。"));
        return;
    }
    if (!report::Presenter()) report::InstallWidgetPresenter();
    const data::Expected<bool> done =
        delivery::PrintDelivery(row->deliveryNO, cbTemplate->currentText(),
                                preview ? PrintMode::Preview : PrintMode::Print);
    if (!done) ui::ShowError(done.error());
}

}  // namespace delivery
