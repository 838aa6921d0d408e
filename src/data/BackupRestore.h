#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

#include "data/Expected.h"

// Backup and restore of the embedded database file. The failures carry the reason in
// words fit for the user.
namespace data {

// The backup folder: [Main] BackupFolder, by default a folder under the user's documents.
QString DefaultBackupFolder();
QString BackupFolder();

// <folder>/Data_yyyy-MM-dd-hhmmss.bak for the local time `when`.
QString BackupFileName(const QString& folder, const QDateTime& when);

// Writes a consistent copy of the open database into `folder` (created when missing),
// named after `when`; never overwrites. Returns the file written.
Expected<QString> BackupDatabaseTo(const QString& folder, const QDateTime& when);

// Whether `path` can replace the database: it is read (a "-wal" beside it included) into a
// staging copy, which must pass SQLite's integrity check, hold exactly the tables, columns
// and indexes of this program at a version it knows (no triggers, views or tables of its
// own) and answer a login query. The staging copy is removed again.
Expected<bool> CheckBackupFile(const QString& path);

// Checks `backupPath` as above and puts the staging copy in place of the database. The
// current database is kept aside until the new one has opened, been brought to the
// current version and passed `answersLogin` (the login query, run through the program's
// connection); on any failure it goes back in place.
Expected<bool> RestoreDatabase(const QString& backupPath,
                               const std::function<Expected<bool>()>& answersLogin);

}  // namespace data
