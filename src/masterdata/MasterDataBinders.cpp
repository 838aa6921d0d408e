#include "masterdata/MasterDataBinders.h"

#include <QComboBox>
#include <QGroupBox>

#include "app/ListGrid.h"
#include "app/WidgetBinders.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/UserStore.h"

namespace masterdata {

void BindNameCombo(const QString& table, QComboBox* combo) {
    app::SetComboBoxItems(combo, NameValues(table));
}

int BindNameGrid(const QString& table, app::ListGridModel* grid, QGroupBox* groupBox) {
    bool ok = false;
    RowTable rows = NameList(table, &ok);
    if (!ok) return grid->rowCount();  // the failure is reported; the grid stays as it was
    const int count = rows.rowCount();
    grid->setRows(std::move(rows));
    groupBox->setTitle(QStringLiteral("记录总数: ") + QString::number(count));
    return count;
}

void BindCustomerCombo(QComboBox* combo) { app::SetComboBoxItems(combo, CustomerNames()); }

void BindUserRealNameCombo(QComboBox* combo) {
    app::SetComboBoxItems(combo, UserRealNames() << kNotLoggedIn);
}

}  // namespace masterdata
