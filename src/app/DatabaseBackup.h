#pragma once

#include <QDateTime>
#include <QString>

#include "data/Expected.h"

class QWidget;

// Backup and restore of the database file, and the backup folder. The database
// frame's entries call the three Do... actions; the routines below them do the
// work and are testable without any message box.
namespace app {

// "此操作将删除当前使用的数据库，且不能恢复！..." (lines broken by single CRs).
QString RestoreConfirmText();

// The backup folder: [Main] BackupFolder, by default a folder under the user's
// documents.
QString DefaultBackupFolder();
QString BackupFolder();

// <folder>/Data_yyyy-MM-dd-hhmmss.bak for the local time `when`.
QString BackupFileName(const QString& folder, const QDateTime& when);

// Writes a consistent copy of the open database into `folder` (created when
// missing), named after `when`; never overwrites. Returns the file written.
data::Expected<QString> BackupDatabaseTo(const QString& folder, const QDateTime& when);

// True when `path` is an SQLite database of this program: readable, intact,
// holding the schema version table and the nine tables, at a version this
// program knows.
data::Expected<bool> CheckBackupFile(const QString& path);

// Closes the program's connection and puts a copy of `backupPath` in place of
// the database. Whatever fails, the current database stays where and as it was.
data::Expected<bool> ReplaceDatabase(const QString& backupPath);

// The entries "备份数据库", "还原数据库" and "打开备份目录".
void DoBackupDatabase();
void DoRestoreDatabase(QWidget* dialogParent);
void DoOpenBackupFolder();

}  // namespace app
