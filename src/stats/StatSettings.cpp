/*
 * Reads and writes the statistics settings in the Main section of the config file. Reading fills a
 * StatSettings, using defaults for missing keys. Each write stores one value at once.
 */
#include "stats/StatSettings.h"

#include "data/IniHelper.h"

namespace stats {
namespace {
// The section every key here belongs to.
const QString kMain = QStringLiteral("Main");
}

StatSettings ReadStatSettings() {
    StatSettings s;
    // Six styles are valid, indexes 0 to 5. Any other stored value falls back to 0, the grid.
    s.showStyle = data::ReadConfigInteger(kMain, kStatShowStyle, 0);
    // A hand-edited index outside the list would leave the style box empty.
    if (s.showStyle < 0 || s.showStyle > 5) s.showStyle = 0;
    s.deliveryDate = data::ReadConfigBool(kMain, kStatDeliveryDate, true);
    s.deliveryNO = data::ReadConfigBool(kMain, kStatDeliveryNO, true);
    s.customerName = data::ReadConfigBool(kMain, kStatCustomerName, true);
    s.createRealName = data::ReadConfigBool(kMain, kStatCreateRealName, true);
    return s;
}

// Stored as soon as the user changes it, so the other window reads it on its next load.
void WriteStatShowStyle(int index) { data::WriteConfigInteger(kMain, kStatShowStyle, index); }

void WriteStatFilter(const char* key, bool on) {
    data::WriteConfigBool(kMain, QString::fromLatin1(key), on);
}

}  // namespace stats
