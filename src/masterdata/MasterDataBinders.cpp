#include "masterdata/MasterDataBinders.h"

#include <QComboBox>
#include <QGroupBox>

#include "masterdata/CustomerStore.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/UserStore.h"
#include "ui/ListGrid.h"
#include "ui/WidgetBinders.h"

namespace masterdata {

void BindNameCombo(const QString& table, QComboBox* combo) {
    ui::SetComboBoxItems(combo, NameValues(table));
}

int BindNameGrid(const QString& table, ui::ListGridModel* grid, QGroupBox* groupBox) {
    bool ok = false;
    data::RowTable rows = NameList(table, &ok);
    if (!ok) return grid->rowCount();  // the failure is reported; the grid stays as it was
    const int count = rows.rowCount();
    grid->setRows(std::move(rows));
    groupBox->setTitle(QStringLiteral("记录总数: ") + QString::number(count));
    return count;
}

void BindCustomerCombo(QComboBox* combo) { ui::SetComboBoxItems(combo, CustomerNames()); }

void BindUserRealNameCombo(QComboBox* combo) {
    ui::SetComboBoxItems(combo, UserRealNames() << kNotLoggedIn);
}

}  // namespace masterdata
