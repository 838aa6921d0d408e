/*
 * Builds the delivery note window: an editor for one note (customer fields, number, date and time,
 * remark, a line grid with a floating product picker, totals and store buttons) stacked above the
 * stored-notes list panel in a vertical splitter. The editor is in one of two states: loadedNO_
 * empty means a new note, and otherwise it holds the number of a note loaded from the list for
 * correction; updateButtons, Ctrl+S and confirmLeave all follow that state. clean_ is a snapshot
 * taken by markClean, and content() is compared with it to detect unsaved work. Storing runs
 * collectNote, then CheckInput, then AddDelivery or ReplaceDelivery, and then afterStore, which
 * moves the editor to the next number. customerSync_ stops the customer quick search from reacting
 * to text the code sets itself.
 */
#include "delivery/TfrmPrint.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Clock.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/DeliveryNumbering.h"
#include "delivery/DeliveryPrinting.h"
#include "delivery/ImageButton.h"
#include "delivery/LineGridDelegate.h"
#include "delivery/TfrmDeliveryNO.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/MasterDataBinders.h"
#include "masterdata/NameTableStore.h"
#include "report/PreviewWindow.h"
#include "report/ReportPresenter.h"
#include "ui/MessageBoxes.h"
#include "ui/Session.h"
#include "ui/WidgetBinders.h"

namespace delivery {
namespace {

// Right-aligned so each label sits against the field placed in the next grid column.
QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// font() returns a copy, so the changed font has to be set back for the bold to show.
void setBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

}  // namespace

// buildEditor has to run before layoutEditor, which places the widgets it creates; updateButtons
// and markClean at the end give the initial new-note state and its clean snapshot.
TfrmPrint::TfrmPrint(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("打印送货单"));
    buildEditor();
    layoutEditor();

    gbList = new DeliveryListPanel(this);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(gbAdd);
    splitter->addWidget(gbList);
    splitter->setChildrenCollapsible(false);
    // Equal stretch factors share extra height evenly between the editor and the list.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);

    // The picker floats over the editor.
    sgSelectProduct = new ProductPicker(this);
    // A mouse click in the picker takes the product together with its remark; Enter (pickerKey)
    // takes it without.
    connect(sgSelectProduct, &ProductPicker::rowClicked, this,
            [this](int row) { TakeProduct(row, true); });
    // The grid hands each key to this hook first; a true return means the picker used the key and
    // the grid ignores it.
    sgAdd->pickerKeys = [this](QKeyEvent* key) { return pickerKey(key); };
    // The picker belongs to the product cell: it goes when the user moves to another field of
    // the window, so it never covers the field being typed in.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Hides the picker only when focus lands on another widget of this window that is neither
        // the line grid, nor inside it, nor inside the picker; focus leaving the window entirely
        // keeps it open.
        if (now && sgSelectProduct->isVisible() && isAncestorOf(now) && now != sgAdd &&
            !sgAdd->isAncestorOf(now) && !sgSelectProduct->isAncestorOf(now))
            HidePicker();
    });

    connectEditor();
    connect(gbList, &DeliveryListPanel::editRequested, this, &TfrmPrint::sgListDblClick);
    connect(gbList, &DeliveryListPanel::deleteRequested, this, &TfrmPrint::mniDeleteDeliveryClick);
    connect(gbList, &DeliveryListPanel::deleteAllRequested, this,
            &TfrmPrint::mniDeleteAllDeliveryClick);
    connect(gbList, &DeliveryListPanel::printRequested, this, &TfrmPrint::PrintDelivery);
    // A right click anywhere on the editor group pops up the list panel's own context menu at the
    // click point.
    gbAdd->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gbAdd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { gbList->pmList->popup(gbAdd->mapToGlobal(p)); });

    auto* storeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // Active only while the focus is in this window or one of its children, so the shortcut does
    // not fire from other windows.
    storeShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Ctrl+S stores what the editor holds: the correction of a loaded note, else a new note.
    connect(storeShortcut, &QShortcut::activated, this, [this] {
        // A disabled button is not clicked, so the shortcut never stores what the button itself
        // would refuse to.
        QPushButton* button = isLoadedNote() ? btnEdit : btnAdd;
        if (button->isEnabled()) button->click();
    });
    updateButtons();
    markClean();
}

void TfrmPrint::buildEditor() {
    // Every editor widget is parented to gbAdd, which the splitter then takes as its first pane.
    gbAdd = new QGroupBox(QStringLiteral("【编辑收据】"), this);
    gbAdd->setObjectName(QStringLiteral("gbAdd"));

    cbCustomerName = new QComboBox(gbAdd);
    cbCustomerName->setObjectName(QStringLiteral("cbCustomerName"));
    cbCustomerName->setEditable(true);
    // NoInsert keeps typed names out of the item list; with the contains filter, any substring of
    // a name offers it in the popup.
    cbCustomerName->setInsertPolicy(QComboBox::NoInsert);
    cbCustomerName->setToolTip(QStringLiteral("可输入【助记码】或【客户名称】快速查询"));
    cbCustomerName->setMaxVisibleItems(20);
    cbCustomerName->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbCustomerName->completer()->setFilterMode(Qt::MatchContains);
    imgRefreshCustomer =
        ImageButton(QStringLiteral("imgRefreshCustomer"), QStringLiteral("刷新"),
                    QStringLiteral("刷新客户名称列表"), QStringLiteral("refresh"), gbAdd);
    edtCustomerRealName = new QLineEdit(gbAdd);
    edtCustomerPhone = new QLineEdit(gbAdd);
    edtCustomerAddress = new QLineEdit(gbAdd);
    // Starts with a placeholder until FormShow sets the next number; read-only because only the
    // number settings set it, and the event filter turns clicks on it into actions.
    edtDeliveryNO = new QLineEdit(QStringLiteral("000001"), gbAdd);
    edtDeliveryNO->setObjectName(QStringLiteral("edtDeliveryNO"));
    edtDeliveryNO->setReadOnly(true);
    edtDeliveryNO->setToolTip(QStringLiteral("单击: 获取最新收据编号\r\n双击: 重新设置收据编号"));
    edtDeliveryNO->setCursor(Qt::PointingHandCursor);
    setBold(edtDeliveryNO);
    edtDeliveryNO->installEventFilter(this);
    // Hidden mirror of the number field, kept in step by its textChanged connection; collectNote
    // reads the note number from here.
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
        ImageButton(QStringLiteral("imgRefreshRemarkMain"), QStringLiteral("刷新"),
                    QStringLiteral("刷新送货单备注列表"), QStringLiteral("refresh"), gbAdd);
    edtCreateRealName = new QLineEdit(gbAdd);
    edtCreateRealName->setReadOnly(true);
    // Starts with the capitals text that matches the 0.00 total below.
    edtTotalMoneyBig = new QLineEdit(QStringLiteral("零元零角零分"), gbAdd);
    edtTotalMoneyBig->setReadOnly(true);
    setBold(edtTotalMoneyBig);
    edtTotalMoney = new QLineEdit(QStringLiteral("0.00"), gbAdd);
    edtTotalMoney->setReadOnly(true);
    edtTotalMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setBold(edtTotalMoney);
    imgClean = ImageButton(QStringLiteral("imgClean"), QStringLiteral("重置"),
                           QStringLiteral("重置/清空已输入的内容"), QStringLiteral("clear"), gbAdd);
    btnAdd = new QPushButton(QStringLiteral("添加送货单"), gbAdd);
    btnEdit = new QPushButton(QStringLiteral("修改送货单"), gbAdd);
    for (QPushButton* b : {btnAdd, btnEdit}) {
        b->setMinimumWidth(110);
        // Enter on the focused button presses it, as Space does.
        b->setAutoDefault(true);
    }

    // The lines model belongs to this window; the grid only shows and edits it.
    lines = new NoteLinesModel(this);
    sgAdd = new LineGrid(lines, gbAdd);
    pmAdd = new QMenu(sgAdd);
    mnCleanSGInput = pmAdd->addAction(QStringLiteral("清空选中行数据(&D)"));
    mnCleanSGAllInput = pmAdd->addAction(QStringLiteral("清空所有行数据(&C)"));
    sgAdd->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgAdd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmAdd->popup(sgAdd->viewport()->mapToGlobal(p)); });
}

void TfrmPrint::layoutEditor() {
    // Three rows of label/field pairs in six columns; the field columns 1, 3 and 5 share spare
    // width as 3:2:2.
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
    // The date takes three fifths of the row's width and the time two fifths.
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

    // Grid on top, line grid in the middle taking all spare height (stretch 1), totals and buttons
    // at the bottom.
    auto* box = new QVBoxLayout(gbAdd);
    box->setContentsMargins(8, 6, 8, 6);
    box->setSpacing(6);
    box->addLayout(grid);
    box->addWidget(sgAdd, 1);
    box->addLayout(totals);

    // Tab chain through the fields the user fills in, then the grid, then the store buttons.
    setTabOrder(cbCustomerName, edtCustomerRealName);
    setTabOrder(edtCustomerRealName, edtCustomerPhone);
    setTabOrder(edtCustomerPhone, edtCustomerAddress);
    setTabOrder(edtCustomerAddress, deDeliveryDate);
    setTabOrder(deDeliveryDate, tpDeliveryTime);
    setTabOrder(tpDeliveryTime, cbRemarkMain);
    setTabOrder(cbRemarkMain, sgAdd);
    setTabOrder(sgAdd, btnAdd);
    setTabOrder(btnAdd, btnEdit);
}

void TfrmPrint::connectEditor() {
    // editTextChanged fires on each keystroke and also on text the code sets, which is why the
    // handler checks customerSync_.
    connect(cbCustomerName, &QComboBox::editTextChanged, this, &TfrmPrint::cbCustomerNameChange);
    connect(imgRefreshCustomer, &QToolButton::clicked, this, &TfrmPrint::LoadCustomerNames);
    connect(imgRefreshRemarkMain, &QToolButton::clicked, this, &TfrmPrint::loadRemarkNames);
    connect(imgClean, &QToolButton::clicked, this, [this] {
        ResetInput();
        markClean();  // the user threw the input away
    });
    connect(cbCustomerName->lineEdit(), &QLineEdit::returnPressed, this, &TfrmPrint::goToLines);
    // Keeps the hidden number label equal to the shown number.
    connect(edtDeliveryNO, &QLineEdit::textChanged, this, [this](const QString& number) {
        lblDeliveryNO->setText(number);
        // Another number shown (a click on it, the numbering window): what the editor holds
        // is stored under that number, as a new note.
        if (isLoadedNote() && number != loadedNO_) setLoadedNote({});
    });
    // The capitals text is always rebuilt from the total field's text, never from the lines.
    auto capitals = [this] {
        edtTotalMoneyBig->setText(NoteLinesModel::capitalsOf(edtTotalMoney->text()));
    };
    connect(edtTotalMoney, &QLineEdit::textChanged, this, capitals);
    connect(edtCreateRealName, &QLineEdit::textChanged, this, capitals);
    // The model's total goes into the total field; that field's textChanged then refreshes the
    // capitals through the lambda above.
    connect(lines, &NoteLinesModel::totalChanged, edtTotalMoney, &QLineEdit::setText);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmPrint::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmPrint::btnEditClick);
    connect(mnCleanSGInput, &QAction::triggered, this, &TfrmPrint::mnCleanSGInputClick);
    connect(mnCleanSGAllInput, &QAction::triggered, this, &TfrmPrint::mnCleanSGAllInputClick);
    // Typing in the product cell's editor refines the picker as it goes.
    connect(sgAdd->delegate(), &LineGridDelegate::productTextEdited, this,
            &TfrmPrint::productTextEdited);
    connect(sgAdd, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A click on a product cell opens the picker with that cell's text; a click on any other
        // column closes it.
        if (index.column() == ColProduct) {
            SearchProduct(lines->text(index.row(), ColProduct));
        } else {
            HidePicker();
        }
    });
    connect(sgAdd->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Moving to another cell closes the picker, so it never stays over a cell it does
                // not belong to.
                if (now != before) HidePicker();
            });
}

void TfrmPrint::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs once, at the first show; shown_ keeps later shows from resetting the editor
    // and reloading the lists.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

// The number field shows the number the next new note takes.
void TfrmPrint::showNextNumber() {
    const data::Expected<QString> next = GetDeliveryNO();
    // On failure the error is shown and the number field keeps whatever it showed.
    if (next) {
        SetDeliveryNO(*next);
    } else {
        ui::ShowError(next.error());
    }
}

// Fills the editor and lists for first use. markClean comes last so that everything set here
// counts as the clean state and not as unsaved work.
void TfrmPrint::FormShow() {
    showNextNumber();
    edtCreateRealName->setText(ui::Session().CurrentRealName);
    const QDateTime now = data::Now();
    deDeliveryDate->setDate(now.date());
    tpDeliveryTime->setTime(now.time());
    loadRemarkNames();
    BindTemplateCombo();
    LoadCustomerNames();
    gbList->applySettings();
    gbList->refresh();
    sgAdd->setCurrentCell(0, ColProduct);
    markClean();
}

void TfrmPrint::SetDeliveryNO(const QString& number) { edtDeliveryNO->setText(number); }

void TfrmPrint::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when the user cancels or the store fails.
    if (!confirmLeave()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// --- editor state ---

TfrmPrint::Content TfrmPrint::content() const {
    // Seconds are the finest unit kept, as in collectNote; a millisecond left in the time edit
    // from data::Now() cannot make the editor look changed.
    const QTime t = tpDeliveryTime->time();
    return {cbCustomerName->currentText(),
            edtCustomerRealName->text(),
            edtCustomerPhone->text(),
            edtCustomerAddress->text(),
            cbRemarkMain->currentText(),
            QDateTime(deDeliveryDate->date(), QTime(t.hour(), t.minute(), t.second())),
            lines->lines()};
}

void TfrmPrint::markClean() { clean_ = content(); }

bool TfrmPrint::hasUnsavedChanges() {
    // Commits a value still being typed in a cell first, so it counts in the comparison.
    sgAdd->delegate()->commitOpenEditor();
    return content() != clean_;
}

void TfrmPrint::setLoadedNote(const QString& number) {
    // Every change of the loaded state passes through here, so the buttons and tooltips always
    // match it.
    loadedNO_ = number;
    updateButtons();
}

void TfrmPrint::updateButtons() {
    const bool loaded = isLoadedNote();
    // Correction is possible only for a loaded note; a new note can only be added.
    btnEdit->setEnabled(loaded);
    if (loaded) {
        btnEdit->setToolTip(QStringLiteral("保存对送货单 %1 的修改 (Ctrl+S)").arg(loadedNO_));
        btnAdd->setToolTip(
            QStringLiteral("另存为一张新送货单，使用新的单号；送货单 %1 保持不变").arg(loadedNO_));
    } else {
        btnEdit->setToolTip(QStringLiteral("在送货单列表中双击一张送货单，载入后可以修改"));
        btnAdd->setToolTip(QStringLiteral("保存为新送货单 (Ctrl+S)"));
    }
}

bool TfrmPrint::confirmLeave() {
    if (!hasUnsavedChanges()) return true;
    const QString text = isLoadedNote()
                             ? QStringLiteral(
                                   "对送货单 %1 的修改还没有保存。\r\r"
                                   "选【是】保存修改，选【否】放弃修改，选【取消】继续编辑")
                                   .arg(loadedNO_)
                             : QStringLiteral(
                                   "编辑区的送货单还没有保存。\r\r"
                                   "选【是】保存为新送货单，选【否】放弃，选【取消】继续编辑");
    // 是 returns the store's own result, so a store that fails keeps the user in the editor; 否
    // discards; 取消 falls through to false.
    switch (ui::AskYesNoCancel(text)) {
        case ui::Answer::Yes:
            return isLoadedNote() ? storeCorrection() : storeNew();
        case ui::Answer::No:
            discardInput();
            return true;
        case ui::Answer::Cancel:
            break;
    }
    return false;
}

void TfrmPrint::discardInput() {
    // Taken before setLoadedNote clears the state, because it decides whether the number has to
    // change.
    const bool wasLoaded = isLoadedNote();
    setLoadedNote({});
    // The guard keeps the cleared customer text from starting a quick search.
    customerSync_ = true;
    cbCustomerName->setCurrentIndex(-1);
    cbCustomerName->clearEditText();
    customerSync_ = false;
    edtCustomerRealName->clear();
    edtCustomerPhone->clear();
    edtCustomerAddress->clear();
    if (wasLoaded) {
        // The number field showed the loaded note; a new note takes the next number.
        showNextNumber();
    }
    // ResetInput leaves the customer fields alone, which is why they are cleared above.
    ResetInput();
    markClean();
}

void TfrmPrint::goToLines() {
    sgAdd->setFocus();
    // The row after the last used one, clamped to the grid: with lines up to row 2 the cursor goes
    // to row 3; with the last row used it stays on the last row.
    sgAdd->setCurrentCell(std::min(lines->lastUsedRow() + 1, kLineCount - 1), ColProduct);
}

void TfrmPrint::loadRemarkNames() {
    masterdata::BindNameCombo(masterdata::kRemarkTable, cbRemarkMain);
}

void TfrmPrint::LoadCustomerNames() {
    // Rebinding the items can change the edit text; the guard keeps that from filling the contact
    // fields, and the text is then cleared so no customer is preselected.
    customerSync_ = true;
    masterdata::BindCustomerCombo(cbCustomerName);
    cbCustomerName->setCurrentIndex(-1);
    cbCustomerName->clearEditText();
    customerSync_ = false;
}

void TfrmPrint::cbCustomerNameChange(const QString& text) {
    // Set-by-code text and blank input do nothing.
    if (customerSync_ || text.trimmed().isEmpty()) return;
    const QList<masterdata::Customer> found = masterdata::FindCustomers(text.trimmed());
    // Only a single match fills the contact fields; zero or several matches leave them as typed.
    if (found.size() != 1) return;
    const masterdata::Customer& c = found.first();
    customerSync_ = true;
    // Setting the full name raises editTextChanged again; customerSync_ makes that second call
    // return at once, and the comparison skips a set that would change nothing.
    if (cbCustomerName->currentText() != c.name) cbCustomerName->setEditText(c.name);
    edtCustomerRealName->setText(c.realName);
    edtCustomerPhone->setText(c.phone);
    edtCustomerAddress->setText(c.address);
    customerSync_ = false;
}

// Template binding and template changes are handled by the list panel.
void TfrmPrint::BindTemplateCombo() { gbList->BindTemplateCombo(); }

void TfrmPrint::cbTemplateChange() { gbList->cbTemplateChange(); }

// --- line grid and picker ---

bool TfrmPrint::pickerVisible() const { return sgSelectProduct->isVisible(); }

void TfrmPrint::HidePicker() { sgSelectProduct->hide(); }

void TfrmPrint::SearchProduct(const QString& text) {
    sgSelectProduct->search(text);
    // With no current row (-1) the picker is placed at row 0's product cell.
    const int row = std::max(0, sgAdd->currentRow());
    QRect cell = sgAdd->cellRect(row, ColProduct);
    // The cell's rectangle is in viewport coordinates; the picker is a child of this window, so it
    // is mapped into this window's coordinates.
    cell.moveTopLeft(sgAdd->viewport()->mapTo(this, cell.topLeft()));
    sgSelectProduct->placeAt(cell);
    sgSelectProduct->show();
    // Raised so it draws above the editor widgets it overlaps.
    sgSelectProduct->raise();
}

// While the picker is open the arrow keys move its current row, Enter takes the product
// and Esc only closes it; the typing stays in the product cell.
bool TfrmPrint::pickerKey(QKeyEvent* key) {
    // A hidden picker takes no keys; the grid handles them as usual.
    if (!pickerVisible()) return false;
    switch (key->key()) {
        case Qt::Key_Up:
            sgSelectProduct->moveBy(-1);
            return true;
        case Qt::Key_Down:
            sgSelectProduct->moveBy(1);
            return true;
        case Qt::Key_PageUp:
            sgSelectProduct->moveBy(-5);
            return true;
        case Qt::Key_PageDown:
            sgSelectProduct->moveBy(5);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // When nothing can be taken (no current line or no product at the picker's row) the
            // picker closes and Enter is left to the grid.
            if (TakeProduct(sgSelectProduct->currentRow(), false)) return true;
            HidePicker();
            return false;
        case Qt::Key_Escape:
            HidePicker();
            return true;
        default:
            return false;
    }
}

bool TfrmPrint::TakeProduct(int pickerRow, bool withRemark) {
    // Fails without changing anything when the grid has no current row or the picker row holds no
    // product.
    const int row = sgAdd->currentRow();
    const masterdata::Product* product = sgSelectProduct->model()->product(pickerRow);
    if (row < 0 || !product) return false;
    // Takes a copy of the product, so the steps below do not use the pointer into the picker's
    // model.
    const masterdata::Product p = *product;
    // Close the open cell editor with the product's name, not with the search text.
    sgAdd->delegate()->closeProductEditorWith(p.name);
    // The product's remark is passed only for a picker click; otherwise a null pointer is passed
    // in its place.
    lines->takeProduct(row, p.name, p.unit, p.price, withRemark ? &p.remark : nullptr);
    HidePicker();
    // Next comes the quantity.
    sgAdd->setCurrentCell(row, ColQuantity);
    sgAdd->setFocus();
    return true;
}

// The typed text goes into the model as it is, then the picker searches for it.
void TfrmPrint::productTextEdited(const QString& text) {
    const int row = sgAdd->currentRow();
    if (row < 0) return;
    lines->setText(row, ColProduct, text);
    SearchProduct(text);
}

void TfrmPrint::ResetInput() {
    // Resets the date and time to now and clears lines, total and remark, but not the customer
    // fields or the number; afterStore relies on this to keep the customer.
    sgAdd->reset();  // drops an open cell editor without storing it
    HidePicker();
    const QDateTime now = data::Now();
    deDeliveryDate->setDate(now.date());
    tpDeliveryTime->setTime(now.time());
    lines->clearAll();
    edtTotalMoney->setText(QStringLiteral("0.00"));
    // Re-syncs the hidden number with the shown one in case they drifted.
    lblDeliveryNO->setText(edtDeliveryNO->text());
    cbRemarkMain->setCurrentIndex(-1);
    cbRemarkMain->clearEditText();
    sgAdd->setCurrentCell(0, ColQuantity);
}

void TfrmPrint::mnCleanSGInputClick() {
    const int row = sgAdd->currentRow();
    if (row < 0) return;
    // The open editor is dropped first, so it cannot write its value back into the line being
    // cleared.
    sgAdd->reset();
    lines->clearLine(row);
    sgAdd->setCurrentCell(row, ColProduct);
}

void TfrmPrint::mnCleanSGAllInputClick() {
    sgAdd->reset();
    // The cursor stays on its row, or row 0 when there is none.
    const int row = std::max(0, sgAdd->currentRow());
    lines->clearAll();
    sgAdd->setCurrentCell(row, ColProduct);
}

bool TfrmPrint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtDeliveryNO) {
        // A release starts the click action and still passes the event on; a double click is
        // consumed. The clicks of a double click also release, so the click action runs before the
        // numbering window opens.
        if (event->type() == QEvent::MouseButtonRelease) {
            edtDeliveryNOClick();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            edtDeliveryNODblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmPrint::edtDeliveryNOClick() {
    // Each click reads the next number again, which picks up a change made in the numbering
    // window.
    const data::Expected<QString> number = GetDeliveryNO();
    if (!number) {
        ui::ShowError(number.error());
        return;
    }
    SetDeliveryNO(*number);
}

// Opens the single numbering settings form, or brings it to the front.
void TfrmPrint::edtDeliveryNODblClick() { TfrmDeliveryNO::ShowForEditor(this); }

// --- storing ---

NoteInput TfrmPrint::collectNote() const {
    NoteInput n;
    // The number comes from the hidden label, the total and its capitals from the shown text, and
    // the lines from the model.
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
    n.lines = lines->lines();
    return n;
}

void TfrmPrint::btnAddClick() { storeNew(); }

void TfrmPrint::btnEditClick() { storeCorrection(); }

bool TfrmPrint::storeNew() {
    // A value still in a cell editor has to reach the model before collectNote reads it.
    sgAdd->delegate()->commitOpenEditor();
    NoteInput input = collectNote();
    if (isLoadedNote()) {
        // A copy of the loaded note takes the next number; the loaded note stays as it was.
        const data::Expected<QString> number = GetDeliveryNO();
        if (!number) {
            ui::ShowError(number.error());
            return false;
        }
        input.deliveryNO = *number;
    }
    // A failed check or store shows the error and leaves the editor as it was, loaded state
    // included.
    const data::Expected<PreparedNote> note = CheckInput(input);
    if (!note) {
        ui::ShowError(note.error());
        return false;
    }
    const StoreResult result = AddDelivery(*note);
    if (!result.stored) {
        ui::ShowError(result.message);  // the editor keeps everything
        return false;
    }
    // The new note goes on top of the list; reloading a million notes is not needed for it.
    gbList->addStored(result.deliveryNO);
    // A stored note can still come back with a message; it is shown as an error after the note has
    // been added to the list.
    if (!result.message.isEmpty()) ui::ShowError(result.message);
    afterStore();
    // Said once the editor shows the number that follows the stored one.
    if (!result.notice.isEmpty()) ui::ShowInfo(result.notice);
    return true;
}

bool TfrmPrint::storeCorrection() {
    // A new note has nothing to correct, so this returns false without storing.
    if (!isLoadedNote()) return false;
    sgAdd->delegate()->commitOpenEditor();
    const data::Expected<PreparedNote> note = CheckInput(collectNote());
    if (!note) {
        ui::ShowError(note.error());
        return false;
    }
    // The note is replaced under its loaded number, so the number does not change.
    const StoreResult result = ReplaceDelivery(loadedNO_, *note);
    if (!result.stored) {
        ui::ShowError(result.message);
        return false;
    }
    // The corrected note is already in the list, so the whole list is refreshed instead of a row
    // being added.
    gbList->refresh();
    afterStore();
    return true;
}

// After a store the editor holds a new note under the next number, keeps the customer, and
// the focus is back in the customer box for the next note.
void TfrmPrint::afterStore() {
    // The loaded state is cleared before the next number is shown, so the number's textChanged
    // handler sees a new note.
    setLoadedNote({});
    showNextNumber();
    ResetInput();
    markClean();
    cbCustomerName->setFocus();
    // Selecting the customer text lets the next customer's name replace it as it is typed.
    cbCustomerName->lineEdit()->selectAll();
}

// --- list ---

QString TfrmPrint::LoadList() { return gbList->LoadList(); }

void TfrmPrint::cbListFilterChange() { gbList->cbListFilterChange(); }

bool TfrmPrint::checkRights() {
    // Only administrators pass; anyone else gets the rights tip.
    if (ui::Session().isAdministrator()) return true;
    ui::ShowTip(ui::RightsTipsText());
    return false;
}

void TfrmPrint::sgListDblClick() {
    if (!checkRights()) return;
    const ListRow* row = gbList->currentNote();
    if (!row) return;
    // The number is copied first: confirmLeave may store and refresh the list, which can leave row
    // pointing at a gone row.
    const QString number = row->deliveryNO;
    if (!confirmLeave()) return;
    // Read again by its number: storing the editor's note above may have changed the list
    // or this very note.
    if (const std::optional<ListRow> note = ListRowByNumber(number)) loadNote(*note);
}

void TfrmPrint::loadNote(const ListRow& note) {
    // setLoadedNote comes before SetDeliveryNO, so the number's textChanged handler finds it equal
    // to loadedNO_ and keeps the loaded state.
    ResetInput();
    setLoadedNote(note.deliveryNO);
    SetDeliveryNO(note.deliveryNO);
    lblDeliveryNO->setText(note.deliveryNO);
    deDeliveryDate->setDate(note.deliveryDate.date());
    tpDeliveryTime->setTime(note.deliveryDate.time());
    // Set between the guards, the name does not overwrite the stored contact data below with the
    // customer table's data.
    customerSync_ = true;  // the stored contact data stand, whatever the quick search finds
    cbCustomerName->setEditText(note.customerName);
    customerSync_ = false;
    edtCustomerRealName->setText(note.customerRealName);
    edtCustomerPhone->setText(note.customerPhone);
    edtCustomerAddress->setText(note.customerAddress);

    const QList<NoteLine> stored = DeliveryLines(note.deliveryNO);
    // Only the first kLineCount lines fit in the editor; any beyond that are dropped from it.
    lines->setLines(stored.mid(0, kLineCount));
    // The total is the stored one, not recomputed from the lines.
    edtTotalMoney->setText(Decimal::fromDouble(note.totalMoney).toFixed2());
    ui::SetComboBoxItemIndex(cbRemarkMain, note.remark);
    // The snapshot is taken before the notice, so the loaded note counts as clean even though
    // lines were cut off.
    markClean();
    if (stored.size() > kLineCount) {
        ui::ShowInfo(QStringLiteral("送货单“%1”有 %2 行明细，编辑区只能显示前 %3 行。\r\r"
                                    "保存修改时只会保留这 %3 行。")
                         .arg(note.deliveryNO)
                         .arg(stored.size())
                         .arg(kLineCount));
    }
}

// Deleting from the list leaves the editor's number and its note alone; only a loaded note
// that was deleted turns into a new note (its number is free again).
void TfrmPrint::mniDeleteDeliveryClick() {
    // Refreshes the list after the delete, then checks whether the loaded note went with it.
    if (!checkRights()) return;
    const ListRow* row = gbList->currentNote();
    if (!row) return;
    DeleteDelivery(row->deliveryNO);
    gbList->refresh();
    forgetDeletedNote();
}

void TfrmPrint::mniDeleteAllDeliveryClick() {
    if (!checkRights()) return;
    if (!ui::AskConfirm(QStringLiteral("将删除全部送货单，删除后不能恢复！") +
                        QStringLiteral("\r\r") +
                        QStringLiteral("选【是】继续删除，选【否】取消操作")))
        return;
    // Deletes every note whose id the list model holds.
    DeleteDeliveriesById(gbList->listModel->ids());
    gbList->refresh();
    forgetDeletedNote();
}

void TfrmPrint::forgetDeletedNote() {
    // Asks the store, so it covers both single and full deletes, and a loaded note that still
    // exists keeps its state.
    if (isLoadedNote() && !DeliveryNOExists(loadedNO_)) setLoadedNote({});
}

// Printing and preview of the selected notes are done by the list panel.
void TfrmPrint::PrintDelivery(bool preview) { gbList->PrintSelected(preview); }

}  // namespace delivery
