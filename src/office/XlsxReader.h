#pragma once

#include <QByteArray>
#include <QString>

#include "office/Sheet.h"

namespace office {

// Fills `sheet` from the first worksheet of an .xlsx package held in `bytes`. Returns an
// empty text on success, otherwise what is wrong with the file (without its name).
QString ReadXlsx(const QByteArray& bytes, const SheetOptions& options, Sheet& sheet);

}  // namespace office
