/*
 * Name-table maintenance form for the remark table, titled 备注信息, with the field caption 备注.
 */
#include "masterdata/TfrmRemark.h"

#include "masterdata/NameTableStore.h"

namespace masterdata {

TfrmRemark::TfrmRemark(QWidget* parent)
    : NameTableForm(kRemarkTable, QStringLiteral("备注信息"), QStringLiteral("备注"), parent) {
    setObjectName("frmRemark");
}

}  // namespace masterdata
