#pragma once

#include <QString>

#include "office/Sheet.h"

namespace office {

// Fills `sheet` from the first worksheet of an Excel 97-2003 workbook (.xls) through FreeXL.
// Returns an empty text on success, otherwise what is wrong with the file (without its name).
QString ReadXls(const QString& path, const SheetOptions& options, Sheet& sheet);

}  // namespace office
