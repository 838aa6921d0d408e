/*
 * Builds the product maintenance form on the shared base form, adding fields for code, price, unit
 * and remark. The unit and remark combos are filled from their name tables and can be refreshed by
 * a button beside each. FormShow sets the grid headers, fills both combos and loads a paged
 * product list. A grid row click copies that row into the fields and remembers its id. Add and
 * change first pass CheckInput, which copies the fields into input_; add, change and delete report
 * through finishAction. Keys typed into the price box are filtered by eventFilter and
 * PriceKeyAccepted.
 */
#include "masterdata/TfrmProduct.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "masterdata/MasterDataBinders.h"
#include "masterdata/NameTableStore.h"
#include "ui/ListGrid.h"
#include "ui/WidgetBinders.h"

namespace masterdata {
namespace {

QLabel* makeLabel(const char* name, const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// An editable combo with its clickable refresh image beside it.
QWidget* comboWithRefresh(QComboBox* combo, QToolButton* refresh, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(combo, 1);
    row->addWidget(refresh);
    return box;
}

QToolButton* makeRefresh(const char* name, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    const QString icon = QStringLiteral(":/ui/icons/refresh.svg");
    // Falls back to a text caption when the refresh icon is not among the resources, so the button
    // still shows something.
    if (QFile::exists(icon)) {
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(18, 18));
    } else {
        b->setText(QStringLiteral("刷新"));
    }
    return b;
}

}  // namespace

// Decides from the box's whole text, not from the cursor position. With "12" a "." is accepted;
// with "1.5" a second "." is refused; "-" is accepted only while the box is empty. Any other
// character, such as a letter or a space, is refused.
bool PriceKeyAccepted(const QString& current, QChar typed) {
    if (typed == QChar('\b') || (typed >= QChar('0') && typed <= QChar('9'))) return true;
    if (typed == QChar('.')) return !current.contains('.');
    if (typed == QChar('-')) return current.isEmpty();
    return false;
}

TfrmProduct::TfrmProduct(QWidget* parent) : ui::TfrmBaseForm(parent) {
    setObjectName("frmProduct");
    setWindowTitle(QStringLiteral("产品信息"));
    gbList->setTitle(QStringLiteral("产品总数: 0"));

    edtPrice = new QLineEdit(grpCtrl);
    edtPrice->setObjectName("edtPrice");
    // Only typed keys are filtered; an input method would bypass the filter.
    edtPrice->setAttribute(Qt::WA_InputMethodEnabled, false);
    edtPrice->installEventFilter(this);
    edtCode = new QLineEdit(grpCtrl);
    edtCode->setObjectName("edtCode");
    cbUnit = new QComboBox(grpCtrl);
    cbUnit->setObjectName("cbUnit");
    cbUnit->setEditable(true);
    // With NoInsert, a unit typed freely goes into input_ but is not added to the combo's list.
    cbUnit->setInsertPolicy(QComboBox::NoInsert);
    cbRemark = new QComboBox(grpCtrl);
    cbRemark->setObjectName("cbRemark");
    cbRemark->setEditable(true);
    cbRemark->setInsertPolicy(QComboBox::NoInsert);
    imgRefreshProUnit = makeRefresh("imgRefreshProUnit", QStringLiteral("刷新单位列表"), grpCtrl);
    imgRefreshRemark = makeRefresh("imgRefreshRemark", QStringLiteral("刷新备注列表"), grpCtrl);

    QGridLayout* f = frame_.fields;
    ui::AddField(f, 0, 1, makeLabel("lblCode", QStringLiteral("助记码:"), grpCtrl), edtCode);
    ui::AddField(f, 0, 2, makeLabel("lblPrice", QStringLiteral("单价:"), grpCtrl), edtPrice);
    ui::AddField(f, 1, 0, makeLabel("lblUnit", QStringLiteral("单位:"), grpCtrl),
                 comboWithRefresh(cbUnit, imgRefreshProUnit, grpCtrl));
    ui::AddField(f, 1, 1, makeLabel("lbl1", QStringLiteral("备注:"), grpCtrl),
                 comboWithRefresh(cbRemark, imgRefreshRemark, grpCtrl), 2);
    // Tab order runs name, code, price, unit, remark, continuing from the base form's name box.
    setTabOrder(edtName, edtCode);
    setTabOrder(edtCode, edtPrice);
    setTabOrder(edtPrice, cbUnit);
    setTabOrder(cbUnit, cbRemark);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmProduct::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmProduct::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmProduct::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmProduct::btnCleanClick);
    ui::ConnectRowClick(sgList, this, [this](const QModelIndex& i) { sgListClick(i); });
    connect(imgRefreshProUnit, &QToolButton::clicked, this, &TfrmProduct::imgRefreshProUnitClick);
    connect(imgRefreshRemark, &QToolButton::clicked, this, &TfrmProduct::imgRefreshRemarkClick);
}

void TfrmProduct::InitGrid() {
    listModel->setHeaders({QStringLiteral("助记码"), QStringLiteral("产品名称"),
                           QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("备注")});
    ui::SetupListGrid(sgList, listModel, {60, -1, 120, 400, 135, 135, 190});
}

void TfrmProduct::FormShow() {
    // Headers are set before LoadList fills the model, and the combos are filled first so that a
    // later row click can select the row's unit and remark.
    InitGrid();
    imgRefreshProUnitClick();
    imgRefreshRemarkClick();
    LoadList();
}

void TfrmProduct::imgRefreshProUnitClick() { BindNameCombo(kUnitTable, cbUnit); }

void TfrmProduct::imgRefreshRemarkClick() { BindNameCombo(kRemarkTable, cbRemark); }

bool TfrmProduct::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtPrice && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts (paste, select all, undo) and editing keys (arrows, Enter, Delete,
        // which X11 and Wayland deliver with the DEL character) are no typed characters.
        const bool shortcut =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QString text = key->text();
        // Backspace is kept out of this set: its text is the non-printable "\b", which
        // PriceKeyAccepted accepts, while Delete's DEL character passes through unchecked.
        const bool control = text.isEmpty() || (text.size() == 1 && !text[0].isPrint() &&
                                                key->key() != Qt::Key_Backspace);
        if (!shortcut && !control) {
            // Each character of the key's text is checked against the box's text as it was before
            // the key, and one refused character discards the whole key.
            for (const QChar ch : text) {
                if (!PriceKeyAccepted(edtPrice->text(), ch)) return true;  // discarded
            }
        }
    }
    // Accepted keys and keys not filtered go on to the base form's filter.
    return ui::TfrmBaseForm::eventFilter(watched, event);
}

void TfrmProduct::LoadList() {
    // Paged: a million rows cost their count and the windows in view, not the whole table.
    if (!listModel->setPaged({ProductListSize, ProductListWindow}))
        return;  // reported by the data layer
    // Reached only when paging was set up; on failure the title keeps its previous count.
    gbList->setTitle(QStringLiteral("产品总数: ") + QString::number(listModel->rowCount()));
}

bool TfrmProduct::CheckInput() {
    // The checks run name, then price, then the price's number form; the first failure focuses its
    // box and stops.
    input_.code = edtCode->text().trimmed();
    input_.name = edtName->text().trimmed();
    input_.unit = cbUnit->currentText();  // kept as typed, blanks included
    const QString price = edtPrice->text().trimmed();
    input_.remark = cbRemark->currentText().trimmed();
    if (input_.name.isEmpty()) {
        showMsg(QStringLiteral("请填写名称！"));
        edtName->setFocus();
        return false;
    }
    if (price.isEmpty()) {
        showMsg(QStringLiteral("请填写单价！"));
        edtPrice->setFocus();
        return false;
    }
    // Pasted text and a lone "-" or "." get past the key filter; stop them here.
    const auto value = ParsePrice(price);
    if (!value) {
        showMsg(QStringLiteral("单价必须是数字！"));
        edtPrice->setFocus();
        edtPrice->selectAll();
        return false;
    }
    input_.price = *value;
    return true;
}

void TfrmProduct::ClearInput() {
    // Only code, name and price are cleared; unit, remark and the selected id stay as they were.
    edtCode->clear();
    edtName->clear();
    edtPrice->clear();
}

void TfrmProduct::btnAddClick() {
    if (!CheckInput()) return;
    // An existing product with the same trimmed name blocks the insert before InsertProduct is
    // called.
    if (ProductExists(input_.name)) {
        showMsg(QStringLiteral("产品名称已存在！"));
        return;
    }
    finishAction(
        InsertProduct(input_.code, input_.name, input_.unit, edtPrice->text(), input_.remark),
        QStringLiteral("增加成功！"), QStringLiteral("增加失败！"), false);
}

void TfrmProduct::btnUpdateClick() {
    if (!CheckInput()) return;
    // CheckInput does not set the id, so the update targets the row last clicked.
    input_.id = selectedId_;
    finishAction(UpdateProduct(input_), QStringLiteral("修改成功！"), QStringLiteral("修改失败！"),
                 true);
}

void TfrmProduct::btnDeleteClick() {
    finishAction(DeleteProduct(selectedId_), QStringLiteral("删除成功！"),
                 QStringLiteral("删除失败！"), true);
}

void TfrmProduct::btnCleanClick() { ClearInput(); }

void TfrmProduct::sgListClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int r = index.row();
    selectedId_ = listModel->rowId(r);
    // Grid columns 2 to 6 hold code, name, unit, price and remark, in the order of the headers set
    // in InitGrid.
    edtCode->setText(listModel->cellText(r, 2));
    edtName->setText(listModel->cellText(r, 3));
    edtPrice->setText(listModel->cellText(r, 5));
    ui::SetComboBoxItemIndex(cbUnit, listModel->cellText(r, 4));
    ui::SetComboBoxItemIndex(cbRemark, listModel->cellText(r, 6));
    // Change and delete are enabled here because both act on selectedId_.
    btnUpdate->setEnabled(true);
    btnDelete->setEnabled(true);
}

}  // namespace masterdata
