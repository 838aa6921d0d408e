#pragma once

#include <QString>
#include <optional>

// All SQL on tb_PrintSetting: the business's one row of print settings (ID 1), read by the
// print settings window and by printing, written by the window.
namespace printsetup {

struct PrintSetting {
    int id = 1;
    QString logo;           // path of the logo picture
    QString deliveryTitle;  // the title printed on every note
    QString rightRemark;    // printed along the right edge
    QString bottomRemark;   // printed at the bottom; lines end in CR LF
};

// The settings row; no value when it is missing or the query failed.
std::optional<PrintSetting> LoadPrintSetting();

// Writes the row's four texts; true when the row was changed.
bool SavePrintSetting(const PrintSetting& setting);

}  // namespace printsetup
