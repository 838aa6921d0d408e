#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The one connection per database kind. "access" is the embedded SQLite file in the data
// folder; "postgresql" a server named in Config.ini [postgresql]. The connection is opened
// on first use and kept; CloseConnections() lets go of it (before a restore, between tests).
namespace data {

inline const QString kAccess = QStringLiteral("access");
inline const QString kPostgres = QStringLiteral("postgresql");

// The kind this workstation uses: [Main] DatabaseKind in Config.ini, "access" by default.
QString CurrentKind();

// The open connection for `kind` (empty = CurrentKind()). On failure the returned database
// is not open and `error` (when given) holds the driver's text.
QSqlDatabase Connection(const QString& kind = {}, QString* error = nullptr);

void CloseConnections();

// Counts the connections opened in this run (a reopen counts too), so that what was
// prepared on one connection is known to be stale on the next.
quint64 ConnectionOpenings();

// Puts the embedded database (known to be this program's) into write-ahead logging: one
// sync per commit. A data folder on a network file system keeps the rollback journal: the
// log's index cannot be shared between instances there.
void UseWriteAheadLog(QSqlDatabase& db);

// Kept by data::Transaction: while one is open the connection is never swapped for a new
// file, even when the database was replaced underneath.
void EnterTransaction();
void LeaveTransaction();

bool IsPostgres(const QString& kind = {});

// Date and time as a bound value the database compares correctly: text
// "yyyy-MM-dd hh:mm:ss" for SQLite, a timestamp for PostgreSQL.
QVariant DateTimeParam(const QDateTime& when, const QString& kind = {});
QDateTime ToDateTime(const QVariant& stored);

inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd hh:mm:ss";

}  // namespace data
