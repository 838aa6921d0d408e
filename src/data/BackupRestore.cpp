/*
 * Backs up the embedded SQLite database with VACUUM INTO, and checks and restores backup files.
 * Checking copies the backup through SQLite's backup API into a staging file beside the database.
 * It then runs an integrity check and compares every schema object with an in-memory database that
 * EnsureSchemaOn builds at the backup's stored version. Restoring first stages and checks, then
 * closes the program's connections and moves the current database and its side files aside under a
 * unique name. It renames the staging file into place, upgrades the schema and runs the caller's
 * login check. Any failure after the move puts the old database back.
 */
#include "data/BackupRestore.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "data/Schema.h"

namespace data {
namespace {

// Side-file suffixes of a rollback journal or write-ahead log; moving or deleting a database here
// always treats these names with it.
const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

// Shorthand for a failed Expected<bool> that carries a reason to show the user.
Expected<bool> fail(const QString& why) { return Expected<bool>::failure(why); }

// Moves `from` (and its SQLite side files) to `to`; false when the main file could not be
// moved. Side files that do not exist are skipped.
bool moveWithSidecars(const QString& from, const QString& to) {
    // The main file moves first; if it cannot, no side file is touched and the database stays
    // where it was.
    if (!QFile::rename(from, to)) return false;
    for (const char* suffix : kSidecars) {
        if (QFile::exists(from + suffix)) QFile::rename(from + suffix, to + suffix);
    }
    return true;
}

// Removal results are ignored; a caller that must know whether the file is gone tests for it
// afterwards, as stage does.
void removeWithSidecars(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : kSidecars) QFile::remove(path + suffix);
}

// VACUUM INTO writes a new, compacted database file at the bound path and fails if a non-empty
// file already has that name, so callers make sure the name is free first; `error` must point
// somewhere.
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

// A connection of its own for one look at a file; removed with the object.
class ScratchConnection {
public:
    // Each instance registers a connection under a fresh UUID name, so scratch connections never
    // collide with each other or with the program's own. A failed open is not reported here;
    // callers test db().isOpen().
    ScratchConnection(const QString& path, const QString& options)
        : name_(QStringLiteral("tarnex:scratch:") + QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setConnectOptions(options);
        db.setDatabaseName(path);
        db.open();
    }
    // The handle lives in its own block so that no copy of the connection is alive when
    // removeDatabase runs, as Qt expects.
    ~ScratchConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    ScratchConnection(const ScratchConnection&) = delete;
    ScratchConnection& operator=(const ScratchConnection&) = delete;
    // Looks up the registered connection without reopening it; copies are only usable while this
    // object lives.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

// sqlite3_open_v2 can leave the handle null when it cannot allocate one, and only then is a fixed
// text used instead of SQLite's message.
QString sqliteText(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Reads `from` through SQLite (so a "-wal" beside it counts) into a new file `to`.
Expected<bool> copyThroughSqlite(const QString& from, const QString& to) {
    // Recorded before opening, so the removal below deletes only a "-shm" that this read created.
    const bool hadShm = QFileInfo::exists(from + "-shm");
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    QString why;
    // Each step runs only when the one before succeeded, and `why` keeps the first failure. Both
    // handles are closed on every path, null included.
    int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY,
                             nullptr);
    if (rc != SQLITE_OK) {
        why = QStringLiteral("无法打开备份文件（%1）").arg(sqliteText(source));
    } else {
        rc = sqlite3_open_v2(QFile::encodeName(to).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = QStringLiteral("无法建立临时文件（%1）").arg(sqliteText(target));
        } else {
            sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
            if (!copy) {
                why = QStringLiteral("无法读取备份文件（%1）").arg(sqliteText(target));
            } else {
                // A step count of -1 copies every page in one call, so the target receives exactly
                // what a reader of the source sees, including committed rows still in a "-wal".
                rc = sqlite3_backup_step(copy, -1);
                sqlite3_backup_finish(copy);
                if (rc != SQLITE_DONE) {
                    // SQLITE_NOTADB marks a file that is not a SQLite database at all, and it is
                    // reported apart from other read failures.
                    why = rc == SQLITE_NOTADB
                              ? QStringLiteral("文件不是有效的数据库文件")
                              : QStringLiteral("无法读取备份文件（%1）").arg(sqliteText(target));
                }
            }
        }
    }
    sqlite3_close(target);
    sqlite3_close(source);
    // A read-only look may leave a shared-memory file beside the backup; it was not there.
    if (!hadShm) QFile::remove(from + "-shm");
    if (!why.isEmpty()) return fail(why);
    // The staged copy is made readable and writable by its owner only.
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// One schema entry: its kind, its owning table and its CREATE text. The last two are lower-cased
// and the text has its whitespace collapsed, so formatting alone never counts as a difference.
struct Object {
    QString type;
    QString table;
    QString sql;
};

// Every object of the schema by "type:name" (lower case); SQLite's own tables are left out.
QHash<QString, Object> objects(QSqlDatabase& db) {
    QHash<QString, Object> out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    while (q.next()) {
        const QString name = q.value(1).toString().toLower();
        // These tables are created by SQLite itself, so a backup may hold them or not without
        // differing from this program's schema.
        if (name == QLatin1String("sqlite_sequence") || name.startsWith("sqlite_stat")) continue;
        out.insert(q.value(0).toString() + ":" + name,
                   {q.value(0).toString(), q.value(2).toString().toLower(),
                    q.value(3).toString().simplified().toLower()});
    }
    return out;
}

// Each column becomes "name TYPE notnull pk", e.g. "id INTEGER 0 1". Comparing the lists in order
// checks names, declared types, NOT NULL and primary-key position.
QStringList columns(QSqlDatabase& db, const QString& table) {
    QStringList out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
    q.addBindValue(table);
    q.exec();
    while (q.next()) {
        out << q.value(0).toString().toLower() + " " + q.value(1).toString().toUpper() + " " +
                   q.value(2).toString() + " " + q.value(3).toString();
    }
    return out;
}

QString kindName(const QString& type) {
    if (type == QLatin1String("table")) return QStringLiteral("数据表");
    if (type == QLatin1String("index")) return QStringLiteral("索引");
    if (type == QLatin1String("trigger")) return QStringLiteral("触发器");
    if (type == QLatin1String("view")) return QStringLiteral("视图");
    return type;
}

// The staging copy against a database built by this program at the same version.
Expected<bool> compareWithSchema(QSqlDatabase& staged) {
    QSqlQuery check(staged);
    if (!check.exec(QStringLiteral("PRAGMA integrity_check"))) {
        return fail(QStringLiteral("文件不是有效的数据库文件（%1）").arg(check.lastError().text()));
    }
    QStringList problems;
    while (check.next()) problems << check.value(0).toString();
    check.finish();
    // A sound file answers with the single row "ok"; otherwise there is one row per problem, and
    // only the first is shown.
    if (problems != QStringList{QStringLiteral("ok")}) {
        return fail(QStringLiteral("备份文件已损坏（完整性检查：%1）").arg(problems.value(0)));
    }
    // Zero and negative results fail with separate reasons. A version above kSchemaVersion is
    // refused because this build does not know its schema.
    const int version = StoredSchemaVersionOn(staged);
    if (version == 0) return fail(QStringLiteral("备份文件中没有数据表"));
    if (version < 0) return fail(QStringLiteral("文件不是本程序的数据库（没有版本信息）"));
    if (version > kSchemaVersion) {
        return fail(QStringLiteral("备份文件由更新版本的程序创建（版本 %1）").arg(version));
    }

    // The reference is built at the backup's own version, so an older backup is compared with the
    // schema of its version. Bringing it to the current version happens later, in RestoreDatabase.
    ScratchConnection reference(QStringLiteral(":memory:"), QString());
    QSqlDatabase ref = reference.db();
    const Expected<int> built = EnsureSchemaOn(ref, false, version);
    if (!built) return fail(built.error());

    const QHash<QString, Object> ours = objects(ref);
    const QHash<QString, Object> theirs = objects(staged);
    // Every object in the backup must also exist in the reference; this rejects extra tables,
    // indexes, triggers and views.
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
        if (!ours.contains(it.key())) {
            return fail(QStringLiteral("备份文件含有不属于本程序的%1“%2”")
                            .arg(kindName(it->type), it.key().section(':', 1)));
        }
    }
    // Tables first, so a table that lacks columns is named as such rather than by an index
    // that could not be built on it.
    QStringList keys = ours.keys();
    // Tables sort before everything else, then by key text; e.g. "table:z" comes before "index:a".
    std::sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        const bool ta = ours.value(a).type == QLatin1String("table");
        const bool tb = ours.value(b).type == QLatin1String("table");
        return ta != tb ? ta : a < b;
    });
    for (const QString& key : keys) {
        const Object& mine = ours.value(key);
        const QString name = key.section(':', 1);
        if (!theirs.contains(key)) {
            return fail(QStringLiteral("备份文件缺少%1“%2”").arg(kindName(mine.type), name));
        }
        if (mine.type == QLatin1String("table")) {
            // Tables are compared by their column lists; other objects by their normalized CREATE
            // text and owning table.
            if (columns(staged, name) != columns(ref, name)) {
                return fail(QStringLiteral("备份文件中数据表“%1”的列与本程序的不符").arg(name));
            }
        } else if (theirs.value(key).sql != mine.sql || theirs.value(key).table != mine.table) {
            return fail(
                QStringLiteral("备份文件中%1“%2”与本程序的不符").arg(kindName(mine.type), name));
        }
    }
    return true;
}

// A staging copy of `path` beside the database, checked; the caller removes it.
Expected<bool> stage(const QString& path, const QString& staged) {
    // The backup must be a regular file; a folder or missing path stops here.
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("文件不存在：") + path);
    // A dangling symlink is not reported by exists(), so it is tested separately. A staging file
    // left by an interrupted run is cleared, and if it cannot be, staging stops rather than copy
    // into it.
    if (QFileInfo::exists(staged) || QFileInfo(staged).isSymLink()) {
        removeWithSidecars(staged);
        if (QFileInfo::exists(staged)) return fail(QStringLiteral("无法清除临时文件：") + staged);
    }
    const Expected<bool> copied = copyThroughSqlite(path, staged);
    if (!copied) return copied;
    // The copy is reopened through Qt, because the schema helpers work on QSqlDatabase; the
    // scratch connection closes when this function returns.
    ScratchConnection check(staged, QString());
    QSqlDatabase db = check.db();
    if (!db.isOpen()) return fail(QStringLiteral("无法打开临时文件：") + db.lastError().text());
    return compareWithSchema(db);
}

// Kept beside the database, so RestoreDatabase can put the checked copy in place with a rename.
QString stagingPath() { return DatabasePath() + QStringLiteral(".restoring"); }

}  // namespace

QString DefaultBackupFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Tarnex送货单打印软件数据库备份");
}

QString BackupFolder() {
    // A blank or whitespace-only setting falls back to the default folder.
    const QString folder = ReadConfigString("Main", "BackupFolder", QString()).trimmed();
    return folder.isEmpty() ? DefaultBackupFolder() : folder;
}

QString BackupFileName(const QString& folder, const QDateTime& when) {
    // The name has one-second resolution, so a second backup within the same second finds the name
    // taken and is refused by BackupDatabaseTo.
    return folder + QStringLiteral("/Data_") + when.toString(QStringLiteral("yyyy-MM-dd-hhmmss")) +
           QStringLiteral(".bak");
}

Expected<QString> BackupDatabaseTo(const QString& folder, const QDateTime& when) {
    using Result = Expected<QString>;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        return Result::failure(QStringLiteral("无法创建备份目录：") +
                               QDir::toNativeSeparators(folder));
    }
    const QString target = BackupFileName(folder, when);
    // An existing file is never overwritten; VACUUM INTO would also refuse a non-empty one.
    if (QFileInfo::exists(target)) {
        return Result::failure(QStringLiteral("备份文件已存在：") +
                               QDir::toNativeSeparators(target));
    }
    QString error;
    QSqlDatabase db = Connection({}, &error);
    if (!db.isOpen()) return Result::failure(QStringLiteral("无法打开数据库：") + error);
    // SQLite writes a consistent snapshot itself (the rows still in the write-ahead log
    // included), even while this connection is in use, as one file without a log of its own.
    if (vacuumInto(db, target, &error)) return target;
    // A read still in progress on the program's connection (a list not yet fetched to its
    // end) keeps VACUUM from running there; a second connection reads the same committed
    // state beside it.
    QFile::remove(target);  // nothing half-written stays behind; the name was free before
    bool written = false;
    {
        // Read-only, and it waits up to five seconds for a busy database instead of failing at
        // once.
        ScratchConnection second(DatabasePath(),
                                 QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlDatabase sdb = second.db();
        written = sdb.isOpen() && vacuumInto(sdb, target, &error);
    }
    // The target is removed again, so a failed attempt leaves no partial file under the backup
    // name.
    if (!written) {
        QFile::remove(target);
        return Result::failure(QStringLiteral("无法写入备份文件：") + error);
    }
    return target;
}

Expected<bool> CheckBackupFile(const QString& path) {
    // Checking and restoring share this staging path; here it is always removed, whatever the
    // result.
    const QString staged = stagingPath();
    const Expected<bool> result = stage(path, staged);
    removeWithSidecars(staged);
    return result;
}

Expected<bool> RestoreDatabase(const QString& backupPath,
                               const std::function<Expected<bool>()>& answersLogin) {
    const QString database = DatabasePath();
    const QString staged = stagingPath();
    const Expected<bool> checked = stage(backupPath, staged);
    if (!checked) {
        removeWithSidecars(staged);
        return checked;
    }

    // A UUID in the name keeps repeated restores from colliding with an earlier aside copy.
    const QString aside = database + QStringLiteral(".before-restore-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Every connection is closed first, so none holds the file that is about to be moved.
    CloseConnections();
    const bool hadDatabase = QFileInfo::exists(database);
    if (hadDatabase && !moveWithSidecars(database, aside)) {
        removeWithSidecars(staged);
        return fail(QStringLiteral("无法移开当前数据库"));
    }
    // A log left under the database's name would be played into the restored file as if
    // it were its own.
    for (const char* suffix : kSidecars) QFile::remove(database + suffix);
    // Undoes the swap. It closes connections opened since the swap, deletes whatever sits under
    // the database name, moves the original back if there was one, and drops the staging file.
    auto putBack = [&](const QString& why) {
        CloseConnections();
        removeWithSidecars(database);
        if (hadDatabase) moveWithSidecars(aside, database);
        removeWithSidecars(staged);
        return fail(why);
    };
    bool sidecarLeft = false;
    // If a side file survived its removal, the restore stops before the backup is put in place.
    for (const char* suffix : kSidecars) sidecarLeft |= QFileInfo::exists(database + suffix);
    if (sidecarLeft) return putBack(QStringLiteral("无法移开当前数据库的日志文件"));
    if (!QFile::rename(staged, database)) return putBack(QStringLiteral("无法放入备份文件"));
    // Side files from the check carry the staging name, so after the rename they belong to no
    // database.
    QFile::remove(staged + "-shm");
    QFile::remove(staged + "-wal");

    // The restored file is brought to the current schema version through the program's own
    // connection, which reopens on this call.
    const Expected<int> schema = EnsureSchema();
    if (!schema) return putBack(schema.error());
    // Without a callback, the login check counts as passed.
    const Expected<bool> login = answersLogin ? answersLogin() : Expected<bool>(true);
    if (!login) return putBack(login.error());
    // The aside copy is deleted only after the schema upgrade and the login check have both
    // succeeded.
    if (hadDatabase) removeWithSidecars(aside);
    return true;
}

}  // namespace data
