#pragma once

#include "masterdata/NameTableForm.h"

namespace masterdata {

// "备注信息": maintains the standard remarks.
class TfrmRemark : public NameTableForm {
    Q_OBJECT
public:
    explicit TfrmRemark(QWidget* parent = nullptr);
};

}  // namespace masterdata
