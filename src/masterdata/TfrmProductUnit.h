#pragma once

#include "masterdata/NameTableForm.h"

namespace masterdata {

// "产品单位": maintains the product units.
class TfrmProductUnit : public NameTableForm {
    Q_OBJECT
public:
    explicit TfrmProductUnit(QWidget* parent = nullptr);
};

}  // namespace masterdata
