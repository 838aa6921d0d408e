#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "data/Expected.h"

class QSqlDatabase;

// The database's tables, created and upgraded by the program. The version lives in the
// table tarnex_schema; each upgrade is one step that runs in its own transaction.
namespace data {

inline constexpr int kSchemaVersion = 2;

// The program's tables, in creation order (the version table not included).
QStringList TableNames();

// Brings the database of `kind` to kSchemaVersion: creates the tables and fixed rows on an
// empty database, runs the missing steps on an older one. Refuses (and changes nothing in)
// a database that holds tables but is not one of ours, or one written by a newer program.
Expected<int> EnsureSchema(const QString& kind = {});

// The same on an open connection, up to `target` (at most kSchemaVersion). Used to build
// the reference a restored file is compared with.
Expected<int> EnsureSchemaOn(QSqlDatabase& db, bool postgres, int target = kSchemaVersion);

// The stored version, 0 for an empty database, -1 when the database is not ours.
int StoredSchemaVersion(const QString& kind = {});
int StoredSchemaVersionOn(QSqlDatabase& db);

}  // namespace data
