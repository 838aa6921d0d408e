#pragma once

#include <QString>

#include "data/IniHelper.h"

// The workstation settings of the delivery note window, one routine per group. They live
// in Config.ini [Main] and are read afresh on every call, so what one window writes is
// what the next reader sees.
namespace delivery {

// How numbers are formed: the custom prefix (empty: none), the date switch as stored
// ("-1"/"0", read as a truth value) and the counter text with its leading zeros.
struct NumberingSettings {
    QString preCustom;
    QString preDate;
    QString beginNum;
};

NumberingSettings ReadNumberingSettings();
bool WriteNumberingSettings(const NumberingSettings& settings);
// The counter alone, as it advances after each new note.
bool WriteBeginNum(const QString& beginNum, data::ConfigWrite mode = data::ConfigWrite::Synced);

// The list filter's index (0 all, 1 today, 2 this month, 3 the month around today);
// 0 for anything else.
int ReadListFilter();
bool WriteListFilter(int index);

// The index of the chosen template in the template list; 0 when none was stored.
int ReadTemplateIndex();
bool WriteTemplateIndex(int index);

}  // namespace delivery
