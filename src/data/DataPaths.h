#pragma once

#include <QString>

// Where the program keeps its data: the database, Config.ini, templates and workbooks.
// The data folder is chosen once at start-up; every path below is derived from it.
namespace data {

// Picks the data folder: the explicit option, else $TARNEX_DATA_DIR, else "Data" beside
// the executable when it exists (portable install), else the per-user data location.
QString ResolveDataDir(const QString& explicitDir);

void SetDataDir(const QString& dir);
QString DataDir();

QString DatabasePath();                         // <data>/Data.db
QString ConfigPath();                           // <data>/Config.ini
QString TemplateDir();                          // <data>/Template
QString DataFilePath(const QString& fileName);  // <data>/<fileName>

}  // namespace data
