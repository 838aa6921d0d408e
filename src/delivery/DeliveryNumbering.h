#pragma once

#include <QString>

#include "data/Expected.h"

// Delivery numbers: custom prefix + optional date (yyMMdd) + counter, all three read afresh
// from Config.ini [Main] on every call.
namespace delivery {

// The number the next new note gets. Fails with a readable message when the date switch
// is not a truth value.
data::Expected<QString> GetDeliveryNO();

// The stored counter text, leading zeros included.
QString GetDeliveryBeginNum();

// Advances the counter by one, keeping its width (0000009 -> 0000010, 99 -> 100), and
// returns the new counter. A counter that is not a 32-bit whole number is reported and
// left unchanged.
data::Expected<QString> IncDeliveryBeginNum();

}  // namespace delivery
