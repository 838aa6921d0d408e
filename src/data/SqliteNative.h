#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// SQLite's own interface under an open Qt connection, for the few statements that run so
// often that Qt's binding layer would cost more than the statement itself. Qt's driver runs
// on the system's SQLite library, the one this program links.
namespace data {

// The connection's SQLite handle; none for another driver or a closed connection.
sqlite3* NativeSqlite(const QSqlDatabase& db);

// Binds `value` to parameter `index` (from 1) the way Qt's SQLite driver does, so a row
// stored either way is the same: a null value (also a null text, date or time) as NULL,
// whole numbers and truth values as integers, doubles as reals, bytes as a blob, texts as
// text; dates and times as ISO text; anything else as its text. Texts are bound in place:
// `value` must outlive the step. Returns SQLite's result code.
int BindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);

// The connection's last error as Qt's driver reports it (SQLite's code as the native code).
QSqlError SqliteError(sqlite3* handle);

}  // namespace data
