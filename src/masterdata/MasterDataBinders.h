#pragma once

#include <QString>

class QComboBox;
class QGroupBox;

namespace ui {
class ListGridModel;
}

// Fill the master-data choice lists and name grids of the windows from the stores.
namespace masterdata {

// The names of a name table (tb_ProductUnit or tb_Remark), in the order they were added,
// nothing selected and the text empty.
void BindNameCombo(const QString& table, QComboBox* combo);

// The name table's list, newest first, and "记录总数: N" on the group box. Returns N.
int BindNameGrid(const QString& table, ui::ListGridModel* grid, QGroupBox* groupBox);

// All customer names, nothing selected.
void BindCustomerCombo(QComboBox* combo);

// Real names of all accounts, active or not, then "未登录"; nothing selected.
void BindUserRealNameCombo(QComboBox* combo);

}  // namespace masterdata
