/*
 * Reads and writes the delivery window's settings as keys of the Main section of the configuration
 * file through the IniHelper routines. The three numbering keys are read in one call with empty
 * defaults, the list filter index is held to its four values, and the template index is stored and
 * returned as it is.
 */
#include "delivery/DeliverySettings.h"

#include "data/IniHelper.h"

namespace delivery {
namespace {

const QString kSection = QStringLiteral("Main");
const QString kPreCustom = QStringLiteral("DeliveryNOPreCustom");
const QString kPreDate = QStringLiteral("DeliveryNOPreDate");
const QString kBeginNum = QStringLiteral("DeliveryNOBeginNum");
const QString kListFilter = QStringLiteral("DeliveryListFilter");
const QString kTemplateIndex = QStringLiteral("DeliveryTemplateIndex");
constexpr int kListFilterCount = 4;

}  // namespace

NumberingSettings ReadNumberingSettings() {
    // The keys are asked for in this order, so v.at(0), v.at(1) and v.at(2) are the prefix, the
    // date switch and the counter; a missing key yields empty text.
    const QStringList v =
        data::ReadConfigStrings(kSection, {kPreCustom, kPreDate, kBeginNum}, QString());
    return {v.at(0), v.at(1), v.at(2)};
}

bool WriteNumberingSettings(const NumberingSettings& settings) {
    const bool custom = data::WriteConfigString(kSection, kPreCustom, settings.preCustom);
    const bool date = data::WriteConfigString(kSection, kPreDate, settings.preDate);
    // Both prefix writes have already run and the counter write runs first here, so all three keys
    // are written; the result is true only when all three writes succeed.
    return WriteBeginNum(settings.beginNum) && custom && date;
}

bool WriteBeginNum(const QString& beginNum, data::ConfigWrite mode) {
    return data::WriteConfigString(kSection, kBeginNum, beginNum, data::kConfigFile, mode);
}

int ReadListFilter() {
    const int index = data::ReadConfigInteger(kSection, kListFilter, 0);
    // Only 0 to 3 pass; a stored 7 or -1 reads as 0, the filter that lists every note.
    return index >= 0 && index < kListFilterCount ? index : 0;
}

bool WriteListFilter(int index) { return data::WriteConfigInteger(kSection, kListFilter, index); }

// The index is not checked against the template list here; the caller has to deal with an index
// past its end.
int ReadTemplateIndex() { return data::ReadConfigInteger(kSection, kTemplateIndex, 0); }

bool WriteTemplateIndex(int index) {
    return data::WriteConfigInteger(kSection, kTemplateIndex, index);
}

}  // namespace delivery
