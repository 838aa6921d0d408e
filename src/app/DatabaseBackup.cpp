/*
 * Implements the backup, restore and open-folder actions by wrapping data-layer calls in checks
 * and messages. On PostgreSQL, backup and restore both stop with a tip that names the server's own
 * tool. Restore keeps a fixed order: power check, confirmation, file choice, the restore itself,
 * and on success the program ends.
 */
#include "app/DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>

#include "app/TfrmMain.h"
#include "data/BackupRestore.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "delivery/TfrmPrint.h"
#include "masterdata/Login.h"
#include "ui/AppExit.h"
#include "ui/MessageBoxes.h"
#include "ui/Session.h"

namespace app {
using namespace ui;

QString RestoreConfirmText() {
    return QStringLiteral(
        "此操作将删除当前使用的数据库，且不能恢复！\r\r先【是】"
        "执行操作，选【否】取消操作");
}

namespace {

// A note typed but not stored goes with the database that the restore replaces, and the
// program ends after it: the question says so, with the editor in front.
QString restoreQuestion() {
    // Null when the slot is empty or holds another form, which leaves the plain question.
    auto* editor = qobject_cast<delivery::TfrmPrint*>(Slots().frmPrint.data());
    if (!editor || !editor->hasUnsavedChanges()) return RestoreConfirmText();
    // The editor tab comes forward before the question, so the unsaved note is in view while the
    // user answers.
    if (TfrmMain* main = MainForm()) main->ShowFormInTab(FormKind::Print, editor);
    return QStringLiteral("编辑区的送货单还没有保存，还原数据库后它将丢失。\r\r") +
           RestoreConfirmText();
}

}  // namespace

void DoBackupDatabase() {
    if (data::IsPostgres()) {
        ShowTip(
            QStringLiteral("当前使用 PostgreSQL 数据库服务器，请用服务器自带的工具"
                           "（pg_dump）备份数据库。"));
        return;
    }
    // written holds either the path of the new file or an error text.
    const data::Expected<QString> written =
        data::BackupDatabaseTo(data::BackupFolder(), data::Now());
    if (written) {
        ShowInfo(QStringLiteral("备份数据库成功！\r\r备份文件：") +
                 QDir::toNativeSeparators(written.value()));
    } else {
        ShowError(QStringLiteral("备份数据库失败！\r\r原因：") + written.error());
    }
}

void DoRestoreDatabase(QWidget* dialogParent) {
    // Only the power string 管理员 may restore; any other power gets the rights tip.
    if (Session().CurrentPower != QStringLiteral("管理员")) {
        ShowTip(RightsTipsText());
        return;
    }
    if (data::IsPostgres()) {
        ShowTip(
            QStringLiteral("当前使用 PostgreSQL 数据库服务器，请用服务器自带的工具"
                           "（pg_restore）还原数据库。"));
        return;
    }
    // The question comes before the file dialog, and declining leaves everything untouched.
    if (!AskConfirm(restoreQuestion())) return;
    const QString chosen =
        Ui().openFileName(dialogParent, QStringLiteral("还原数据库"), data::BackupFolder(),
                          QStringLiteral("备份文件 (*.bak)"));
    // Empty when the file dialog is cancelled.
    if (chosen.isEmpty()) return;
    const data::Expected<bool> restored =
        data::RestoreDatabase(chosen, [] { return masterdata::LoginQueryAnswers(); });
    if (!restored) {
        ShowError(QStringLiteral("恢复数据库失败！\r\r原因：") + restored.error() +
                  QStringLiteral("\r当前数据库没有改动。"));
        return;
    }
    ShowInfo(QStringLiteral("恢复数据库成功，请重新运行程序！"));
    // Ends the program after a successful restore, as the message asks the user to run it again.
    EndApplication();
}

void DoOpenBackupFolder() {
    const QString folder = data::BackupFolder();
    // A missing folder is ignored without a message.
    if (QFileInfo(folder).isDir()) Ui().openFolder(folder);
}

}  // namespace app
