#pragma once

#include <QString>

class QWidget;

// The database frame's three file actions. The work itself (copies, checks, the swap of
// the database file) is done by data/BackupRestore; these add the questions and messages.
namespace app {

// "此操作将删除当前使用的数据库，且不能恢复！..." (lines broken by single CRs).
QString RestoreConfirmText();

// The entries "备份数据库", "还原数据库" and "打开备份目录".
void DoBackupDatabase();
void DoRestoreDatabase(QWidget* dialogParent);
void DoOpenBackupFolder();

}  // namespace app
