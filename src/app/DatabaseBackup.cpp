#include "app/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include "data/Clock.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "data/Schema.h"
#include "ui/AppExit.h"
#include "ui/MessageBoxes.h"
#include "ui/Session.h"

namespace app {
using namespace ui;
namespace {

using data::Expected;

const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

Expected<bool> fail(const QString& why) { return Expected<bool>::failure(why); }

// Moves `from` (and its SQLite side files) to `to`; false when the main file
// could not be moved. Side files that do not exist are skipped.
bool moveWithSidecars(const QString& from, const QString& to) {
    if (!QFile::rename(from, to)) return false;
    for (const char* suffix : kSidecars) {
        if (QFile::exists(from + suffix)) QFile::rename(from + suffix, to + suffix);
    }
    return true;
}

void removeWithSidecars(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : kSidecars) QFile::remove(path + suffix);
}

bool vacuumInto(QSqlDatabase& db, const QString& target, QString* error) {
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("VACUUM INTO ?"))) {
        *error = query.lastError().text();
        return false;
    }
    query.addBindValue(QDir::toNativeSeparators(target));
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

}  // namespace

QString RestoreConfirmText() {
    return QStringLiteral(
        "此操作将删除当前使用的数据库，且不能恢复！\r\r先【是】"
        "执行操作，选【否】取消操作");
}

QString DefaultBackupFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Tarnex送货单打印软件数据库备份");
}

QString BackupFolder() {
    const QString folder = data::ReadConfigString("Main", "BackupFolder", QString()).trimmed();
    return folder.isEmpty() ? DefaultBackupFolder() : folder;
}

QString BackupFileName(const QString& folder, const QDateTime& when) {
    return folder + QStringLiteral("/Data_") + when.toString(QStringLiteral("yyyy-MM-dd-hhmmss")) +
           QStringLiteral(".bak");
}

Expected<QString> BackupDatabaseTo(const QString& folder, const QDateTime& when) {
    using Result = Expected<QString>;
    if (!QDir().mkpath(folder)) return Result::failure(QStringLiteral("无法创建备份目录"));
    const QString target = BackupFileName(folder, when);
    if (QFileInfo::exists(target)) return Result::failure(QStringLiteral("备份文件已存在"));
    QString error;
    QSqlDatabase db = data::Connection({}, &error);
    if (!db.isOpen()) return Result::failure(error);
    // SQLite writes a consistent snapshot itself, even while this connection is
    // in use.
    if (vacuumInto(db, target, &error)) return target;
    // A read still in progress on the program's connection (a list not yet
    // fetched to its end) keeps VACUUM from running there; a second connection
    // reads the same committed state beside it.
    QFile::remove(target);  // nothing half-written stays behind; the name was free before
    const QString name = QStringLiteral("tarnex:backup:") + QUuid::createUuid().toString();
    bool written = false;
    {
        QSqlDatabase second = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        second.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        second.setDatabaseName(data::DatabasePath());
        written = second.open() && vacuumInto(second, target, &error);
        second.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!written) {
        QFile::remove(target);
        return Result::failure(error);
    }
    return target;
}

Expected<bool> CheckBackupFile(const QString& path) {
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("文件不存在"));
    const QString name = QStringLiteral("tarnex:restore-check:") + QUuid::createUuid().toString();
    Expected<bool> result = fail(QStringLiteral("不是本程序的数据库"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            QSet<QString> tables;
            if (query.exec(QStringLiteral("PRAGMA quick_check")) && query.next() &&
                query.value(0).toString() == QLatin1String("ok") &&
                query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
                while (query.next()) tables.insert(query.value(0).toString().toLower());
                const QStringList needed = {
                    "tarnex_schema", "tb_deliverymain", "tb_deliverydetail", "tb_customer",
                    "tb_product",    "tb_productunit",  "tb_remark",         "tb_user",
                    "tb_setting",    "tb_printsetting"};
                bool complete = true;
                for (const QString& t : needed) complete = complete && tables.contains(t);
                if (complete && query.exec(QStringLiteral("SELECT version FROM tarnex_schema")) &&
                    query.next()) {
                    const int version = query.value(0).toInt();
                    if (version >= 1 && version <= data::kSchemaVersion) result = true;
                }
            }
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

Expected<bool> ReplaceDatabase(const QString& backupPath) {
    const QString database = data::DatabasePath();
    const QString staged = database + QStringLiteral(".restoring");
    const QString aside = database + QStringLiteral(".before-restore-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces);

    // Copy first: the current database is only touched once a complete copy is
    // ready beside it.
    if (QFileInfo::exists(staged) && !QFile::remove(staged)) {
        return fail(QStringLiteral("无法清除临时文件"));
    }
    if (!QFile::copy(backupPath, staged)) return fail(QStringLiteral("无法复制备份文件"));
    QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::WriteOwner);

    data::CloseConnections();
    const bool hadDatabase = QFileInfo::exists(database);
    if (hadDatabase && !moveWithSidecars(database, aside)) {
        QFile::remove(staged);
        return fail(QStringLiteral("无法移开当前数据库"));
    }
    if (!QFile::rename(staged, database)) {
        if (hadDatabase) moveWithSidecars(aside, database);
        QFile::remove(staged);
        return fail(QStringLiteral("无法放入备份文件"));
    }
    if (hadDatabase) removeWithSidecars(aside);
    return true;
}

void DoBackupDatabase() {
    if (data::IsPostgres()) {
        ShowTip(
            QStringLiteral("当前使用 PostgreSQL 数据库服务器，请用服务器自带的工具"
                           "（pg_dump）备份数据库。"));
        return;
    }
    if (BackupDatabaseTo(BackupFolder(), data::Now())) {
        ShowInfo(QStringLiteral("备份数据库成功！"));
    } else {
        ShowError(QStringLiteral("备份数据库失败！"));
    }
}

void DoRestoreDatabase(QWidget* dialogParent) {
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
    if (!AskConfirm(RestoreConfirmText())) return;
    const QString chosen = Ui().openFileName(dialogParent, QStringLiteral("还原数据库"),
                                             BackupFolder(), QStringLiteral("备份文件 (*.bak)"));
    if (chosen.isEmpty()) return;
    if (!CheckBackupFile(chosen) || !ReplaceDatabase(chosen)) {
        ShowError(QStringLiteral("恢复数据库失败！"));
        return;
    }
    ShowInfo(QStringLiteral("恢复数据库成功，请重新运行程序！"));
    EndApplication();
}

void DoOpenBackupFolder() {
    const QString folder = BackupFolder();
    if (QFileInfo(folder).isDir()) Ui().openFolder(folder);
}

}  // namespace app
