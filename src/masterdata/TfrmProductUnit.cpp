/*
 * Name-table maintenance form for the unit table, with window title and field caption both 产品单位.
 */
#include "masterdata/TfrmProductUnit.h"

#include "masterdata/NameTableStore.h"

namespace masterdata {

TfrmProductUnit::TfrmProductUnit(QWidget* parent)
    : NameTableForm(kUnitTable, QStringLiteral("产品单位"), QStringLiteral("产品单位"), parent) {
    setObjectName("frmProductUnit");
}

}  // namespace masterdata
