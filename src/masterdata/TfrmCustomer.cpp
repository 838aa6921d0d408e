/*
 * Customer maintenance window: a list-and-edit frame with five labelled boxes above a paged grid
 * of customers. The grid is filled on the first show and again after each successful add, change
 * or delete, which also empties the boxes. Add and change first copy the trimmed box texts into
 * input_ through CheckInput and then call the customer store. A row click remembers that row's key
 * in selectedId_, which change and delete act on, and copies the row's cells into the boxes.
 */
#include "masterdata/TfrmCustomer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "ui/ListGrid.h"
#include "ui/MessageLine.h"

namespace masterdata {
namespace {

// Creates a caption and a line edit and places them with ui::AddField at grid row `row`, field
// pair `pair`. The layout must already be set on its widget, because that widget becomes the
// parent of both.
QLineEdit* addEdit(QGridLayout* fields, int row, int pair, const char* labelName,
                   const QString& caption, const char* editName, int span = 1) {
    QWidget* parent = fields->parentWidget();
    auto* label = new QLabel(caption, parent);
    label->setObjectName(labelName);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(editName);
    ui::AddField(fields, row, pair, label, edit, span);
    return edit;
}

}  // namespace

TfrmCustomer::TfrmCustomer(QWidget* parent) : QWidget(parent) {
    setObjectName("frmCustomer");
    setWindowTitle(QStringLiteral("客户信息"));
    frame_ = ui::BuildListEditFrame(this, QStringLiteral("客户总数: 0"));
    QGridLayout* f = frame_.fields;
    edtCode = addEdit(f, 0, 0, "lbl4", QStringLiteral("助 记  码:"), "edtCode");
    edtCustomerName = addEdit(f, 0, 1, "lblName", QStringLiteral("客户名称:"), "edtCustomerName");
    edtRealName = addEdit(f, 0, 2, "lbl2", QStringLiteral("联 系  人:"), "edtRealName");
    edtPhone = addEdit(f, 1, 0, "lbl3", QStringLiteral("客户电话:"), "edtPhone");
    edtAddress = addEdit(f, 1, 1, "lbl1", QStringLiteral("送货地址:"), "edtAddress", 2);

    listModel = new ui::ListGridModel({}, true, this);
    InitGrid();

    connect(frame_.btnAdd, &QPushButton::clicked, this, &TfrmCustomer::btnAddClick);
    connect(frame_.btnUpdate, &QPushButton::clicked, this, &TfrmCustomer::btnUpdateClick);
    connect(frame_.btnDelete, &QPushButton::clicked, this, &TfrmCustomer::btnDeleteClick);
    connect(frame_.btnClean, &QPushButton::clicked, this, &TfrmCustomer::btnCleanClick);
    ui::ConnectRowClick(frame_.sgList, this, [this](const QModelIndex& i) { sgListClick(i); });
}

void TfrmCustomer::InitGrid() {
    listModel->setHeaders({QStringLiteral("助记码"), QStringLiteral("客户名称"),
                           QStringLiteral("联系人"), QStringLiteral("客户电话"),
                           QStringLiteral("送货地址")});
    // sgListClick reads code through address from cells 2 to 6, so keep those indexes, these
    // headings and these widths in step when a column changes.
    ui::SetupListGrid(frame_.sgList, listModel, {60, -1, 100, 200, 200, 200, 330});
}

void TfrmCustomer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The list loads only on the first show, so hiding and showing the window again keeps the grid
    // as it is. Later reloads come from the buttons or from other callers of LoadList.
    if (!shown_) {
        shown_ = true;
        LoadList();
    }
}

void TfrmCustomer::keyPressEvent(QKeyEvent* event) {
    if (!ui::HandleDefaultButtonKey(event, frame_.btnAdd)) QWidget::keyPressEvent(event);
}

// The caption count is the model's row count once paging is set up. On failure the caption keeps
// its previous count.
void TfrmCustomer::LoadList() {
    // Paged: a million rows cost their count and the windows in view, not the whole table.
    if (!listModel->setPaged({CustomerListSize, CustomerListWindow}))
        return;  // reported by the data layer
    frame_.gbList->setTitle(QStringLiteral("客户总数: ") + QString::number(listModel->rowCount()));
}

void TfrmCustomer::showMsg(const QString& text) { frame_.msg->show(ui::MessageLine::format(text)); }

bool TfrmCustomer::CheckInput() {
    // input_ is overwritten even when a check below fails. The code is the only field allowed to
    // stay empty.
    input_.code = edtCode->text().trimmed();
    input_.name = edtCustomerName->text().trimmed();
    input_.realName = edtRealName->text().trimmed();
    input_.phone = edtPhone->text().trimmed();
    input_.address = edtAddress->text().trimmed();
    // Checked in this order, which is not the order of the boxes on screen.
    const struct {
        const QString& value;
        QLineEdit* edit;
        const char* hint;
    } required[] = {{input_.name, edtCustomerName, "请填写客户名称！"},
                    {input_.address, edtAddress, "请填写送货地址！"},
                    {input_.realName, edtRealName, "请填写联系人！"},
                    {input_.phone, edtPhone, "请填写客户电话！"}};
    // Only the first empty field is reported and focused. For example, with the name filled but
    // address and phone blank, the address hint shows and the address box takes focus.
    for (const auto& r : required) {
        if (r.value.isEmpty()) {
            showMsg(QString::fromUtf8(r.hint));
            r.edit->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmCustomer::ClearInput() {
    for (QLineEdit* e : {edtCode, edtCustomerName, edtRealName, edtPhone, edtAddress}) e->clear();
}

void TfrmCustomer::btnAddClick() {
    if (!CheckInput()) return;
    // An existing name stops the add and leaves the typed values in the boxes.
    if (CustomerExists(input_.name)) {
        showMsg(QStringLiteral("客户名称已存在！"));
        return;
    }
    if (InsertCustomer(input_.code, input_.name, input_.realName, input_.phone, input_.address)) {
        showMsg(QStringLiteral("增加成功！"));
        LoadList();
        ClearInput();
    } else {
        showMsg(QStringLiteral("增加失败！"));
    }
}

void TfrmCustomer::btnUpdateClick() {
    if (!CheckInput()) return;
    // The key is that of the last clicked row; the boxes supply only the new values.
    if (UpdateCustomer(selectedId_, input_)) {
        showMsg(QStringLiteral("修改成功！"));
        LoadList();
        ClearInput();
    } else {
        showMsg(QStringLiteral("修改失败！"));
    }
}

void TfrmCustomer::btnDeleteClick() {
    // Deletes the last clicked row without reading or checking the boxes.
    if (DeleteCustomer(selectedId_)) {
        showMsg(QStringLiteral("删除成功！"));
        LoadList();
        ClearInput();
    } else {
        showMsg(QStringLiteral("删除失败！"));
    }
}

void TfrmCustomer::btnCleanClick() { ClearInput(); }

void TfrmCustomer::sgListClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    const int r = index.row();
    // Kept for update and delete until another row is clicked; clearing the boxes does not reset
    // it.
    selectedId_ = listModel->rowId(r);
    edtCode->setText(listModel->cellText(r, 2));
    edtCustomerName->setText(listModel->cellText(r, 3));
    edtRealName->setText(listModel->cellText(r, 4));
    edtPhone->setText(listModel->cellText(r, 5));
    edtAddress->setText(listModel->cellText(r, 6));
    frame_.btnUpdate->setEnabled(true);
    frame_.btnDelete->setEnabled(true);
}

}  // namespace masterdata
