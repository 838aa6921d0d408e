/*
 * Edits one name table through a list and a single name field. The constructor fixes the table,
 * wires the four buttons and the row click, and FormShow fills the list from that table. A row
 * click puts its key in selectedId_ and its name in the field; Update and Delete then use that
 * key. Add and Update first take the trimmed name through CheckInput, and every change goes to the
 * NameTableStore routines with table_ as given.
 */
#include "masterdata/NameTableForm.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "masterdata/MasterDataBinders.h"
#include "masterdata/NameTableStore.h"
#include "ui/ListGrid.h"

namespace masterdata {

NameTableForm::NameTableForm(const QString& table, const QString& caption,
                             const QString& columnHeader, QWidget* parent)
    : ui::TfrmBaseForm(parent), table_(table), columnHeader_(columnHeader) {
    setWindowTitle(caption);
    // One short field: keep it a readable width instead of spanning a wide screen.
    edtName->setMaximumWidth(480);
    // Column 2 of the field grid takes all spare width.
    frame_.fields->setColumnStretch(2, 1);
    InitGrid();
    connect(btnAdd, &QPushButton::clicked, this, &NameTableForm::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &NameTableForm::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &NameTableForm::btnDeleteClick);
    connect(btnClean, &QPushButton::clicked, this, &NameTableForm::btnCleanClick);
    ui::ConnectRowClick(sgList, this, [this](const QModelIndex& i) { sgListClick(i); });
}

void NameTableForm::InitGrid() {
    listModel->setHeaders({columnHeader_});
    ui::SetupListGrid(sgList, listModel, {60, -1, 1020});
}

void NameTableForm::FormShow() { LoadList(); }

void NameTableForm::LoadList() { BindNameGrid(table_, listModel, gbList); }

bool NameTableForm::CheckInput() {
    // The result is stored in name_ for the calling handler; a name made only of spaces counts as
    // empty.
    name_ = edtName->text().trimmed();
    if (name_.isEmpty()) {
        showMsg(QStringLiteral("请填写名称！"));
        edtName->setFocus();
        return false;
    }
    return true;
}

void NameTableForm::ClearInput() { edtName->clear(); }

void NameTableForm::btnAddClick() {
    if (!CheckInput()) return;
    // The check ignores letter case, so adding "Box" is refused when "box" already exists.
    if (NameExists(table_, name_)) {
        showMsg(QStringLiteral("名称已存在: ") + name_);
        return;
    }
    finishAction(InsertName(table_, name_), QStringLiteral("增加成功！"),
                 QStringLiteral("增加失败！"), false);
}

void NameTableForm::btnUpdateClick() {
    if (!CheckInput()) return;
    // selectedId_ is the key of the last clicked row, and 0 before any click.
    finishAction(UpdateName(table_, selectedId_, name_), QStringLiteral("修改成功！"),
                 QStringLiteral("修改失败！"), true);
}

void NameTableForm::btnDeleteClick() {
    finishAction(DeleteName(table_, selectedId_), QStringLiteral("删除成功！"),
                 QStringLiteral("删除失败！"), true);
}

void NameTableForm::btnCleanClick() { ClearInput(); }

void NameTableForm::sgListClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    selectedId_ = listModel->rowId(index.row());
    selectedName_ = listModel->cellText(index.row(), 2);
    edtName->setText(selectedName_);
    // Update and Delete become usable only once a row has been picked.
    btnUpdate->setEnabled(true);
    btnDelete->setEnabled(true);
}

}  // namespace masterdata
