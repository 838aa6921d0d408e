#pragma once

#include <QString>

#include "data/Expected.h"
#include "delivery/DeliverySettings.h"

// Delivery numbers: custom prefix + optional date (yyMMdd) + counter, all three read afresh
// from Config.ini [Main] on every call.
namespace delivery {

// The number the next new note gets. Fails with a readable message when the date switch
// is not a truth value.
data::Expected<QString> GetDeliveryNO();

// The number the settings give with `counter` in place of the stored counter.
data::Expected<QString> DeliveryNOWithCounter(const NumberingSettings& settings,
                                              const QString& counter);

// The counter text after `counter`: one more, at least as wide (0000009 -> 0000010,
// 99 -> 100). Fails for a text that is not a 32-bit whole number.
data::Expected<QString> NextCounter(const QString& counter);

// The stored counter text, leading zeros included.
QString GetDeliveryBeginNum();

// Advances the counter by one, keeping its width (0000009 -> 0000010, 99 -> 100), and
// returns the new counter. A counter that is not a 32-bit whole number is reported and
// left unchanged.
data::Expected<QString> IncDeliveryBeginNum();

}  // namespace delivery
