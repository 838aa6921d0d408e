#pragma once

#include <QString>

#include "data/Expected.h"

namespace data {

// Makes `dir` a usable data folder and selects it: creates the folder, the database with
// its tables and fixed rows, Config.ini with the delivery-number keys, Template/ with the
// shipped templates and the import workbooks. What is already there is kept: only missing
// pieces are added. A database or Config.ini that is not ours is reported and left as is.
Expected<bool> ProvisionDataDir(const QString& dir);

// Why the data cannot be changed (a read-only database file or data folder), or empty
// when it can. Start-up says so before anything is typed that could not be saved.
QString ReadOnlyDataReason();

}  // namespace data
