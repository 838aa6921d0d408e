#include "data/Database.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/IniHelper.h"
#include "data/SqliteNative.h"

namespace data {
namespace {

QString connectionName(const QString& kind) {
    return QStringLiteral("tarnex:") + kind + QStringLiteral(":") + DataDir();
}

QString& openNames() {
    static QString names;  // '\n'-separated list of the names we opened
    return names;
}

// Which file an open SQLite connection reads: a restore (here or in another instance)
// puts a new file under the same name, and a connection to the old one would go on reading
// it and fail every write with "readonly database".
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

bool identityOf(const QString& path, FileIdentity* id) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *id = {st.st_dev, st.st_ino};
    return true;
}

QHash<QString, FileIdentity>& openedFiles() {
    static QHash<QString, FileIdentity> files;
    return files;
}

quint64& openings() {
    static quint64 count = 0;
    return count;
}

int& transactionDepth() {
    static int depth = 0;
    return depth;
}

const QStringList& sslModes() {
    static const QStringList modes = {"disable", "allow",     "prefer",
                                      "require", "verify-ca", "verify-full"};
    return modes;
}

bool openPostgres(QSqlDatabase& db, QString* error) {
    const QString section = kPostgres;
    const QString host = ReadConfigString(section, "Host", "localhost");
    const int port = ReadConfigInteger(section, "Port", 5432);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(ReadConfigString(section, "Database", "tarnex"));
    // An empty user or password is left to libpq: the login name of the session (peer
    // authentication over the socket), ~/.pgpass or PGPASSFILE.
    db.setUserName(ReadConfigString(section, "UserID", ""));
    const QString scrambled = ReadConfigString(section, "Password", "");
    if (!scrambled.trimmed().isEmpty()) {
        db.setPassword(DecryptString(scrambled, PasswordKey()));
    }
    QStringList options;
    int timeout = ReadConfigInteger(section, "ConnectTimeout", 5);
    if (timeout <= 0) timeout = 5;
    options << QStringLiteral("connect_timeout=%1").arg(timeout);
    const QString sslMode = ReadConfigString(section, "SSLMode", "").trimmed().toLower();
    if (!sslMode.isEmpty()) {
        if (!sslModes().contains(sslMode)) {
            if (error) {
                *error = QStringLiteral("Config.ini [postgresql] SSLMode=%1 无效，可用的值：%2")
                             .arg(sslMode, sslModes().join(QStringLiteral("、")));
            }
            return false;
        }
        options << QStringLiteral("sslmode=") + sslMode;
    }
    db.setConnectOptions(options.join(';'));
    if (!db.open()) {
        if (error) {
            *error = QStringLiteral(
                         "无法连接数据库服务器 %1:%2（%3 秒内没有建立连接，或服务器"
                         "拒绝了连接）。\r")
                         .arg(host)
                         .arg(port)
                         .arg(timeout) +
                     db.lastError().text();
        }
        return false;
    }
    return true;
}

// The journal of the embedded database. A write-ahead log costs one sync per store instead of
// the rollback journal's several, with the same durability (synchronous=FULL). It needs
// shared memory between the instances, which network file systems do not give, so a data
// folder on one keeps the rollback journal.
bool onNetworkFileSystem(const QString& path) {
    struct statfs fs;
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x6969UL:      // NFS
        case 0x517BUL:      // SMB
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2
        case 0x65735546UL:  // FUSE (sshfs and the like)
            return true;
        default:
            return false;
    }
}

bool isOurs(QSqlDatabase& db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral(
               "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tarnex_schema'")) &&
           q.next();
}

void configureSqlite(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // The log and its index stay when the last connection closes (emptied, not deleted):
    // an instance that still has a restored-over database open would otherwise delete, by
    // name, the log of the new database when it lets go of the old one.
    q.exec(QStringLiteral("PRAGMA journal_size_limit=4194304"));
    if (sqlite3* h = NativeSqlite(db)) {
        int persist = 1;
        sqlite3_file_control(h, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    // A file of another program is left exactly as it is (provisioning refuses it).
    if (isOurs(db)) UseWriteAheadLog(db);
}

}  // namespace

void UseWriteAheadLog(QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE") || onNetworkFileSystem(DataDir())) return;
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

namespace {

void rememberFile(const QString& name) {
    FileIdentity id;
    if (identityOf(DatabasePath(), &id)) openedFiles().insert(name, id);
}

struct KindCache {
    QString dataDir;
    quint64 generation = 0;
    QString kind;
};

}  // namespace

QString CurrentKind() {
    // Read once per data folder and settings write, not on every statement.
    static KindCache cache;
    const quint64 generation = ConfigGeneration();
    if (cache.kind.isEmpty() || cache.dataDir != DataDir() || cache.generation != generation) {
        const QString kind = ReadConfigString("Main", "DatabaseKind", kAccess).trimmed().toLower();
        cache = {DataDir(), generation, kind.isEmpty() ? kAccess : kind};
    }
    return cache.kind;
}

bool IsPostgres(const QString& kind) {
    return (kind.isEmpty() ? CurrentKind() : kind.toLower()) == kPostgres;
}

QSqlDatabase Connection(const QString& requestedKind, QString* error) {
    const QString kind = requestedKind.isEmpty() ? CurrentKind() : requestedKind.toLower();
    const QString name = connectionName(kind);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (kind == kAccess && db.isOpen() && transactionDepth() == 0) {
            FileIdentity now;
            const bool exists = identityOf(DatabasePath(), &now);
            if (!exists || now != openedFiles().value(name)) {
                // Replaced (or removed) underneath: let go of the old file. SQLite leaves
                // the log of a moved file as it is, and under the database's name it would
                // be played into the new file: it is emptied into the old file first.
                QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                ReleasePreparedStatements();  // SQLite closes no file with statements left
                db.close();
                if (!exists) {
                    if (error) {
                        *error = QStringLiteral("数据库文件 %1 已被移走或删除，请重新运行程序。")
                                     .arg(DatabasePath());
                    }
                    return db;
                }
            }
        }
        if (db.isOpen()) return db;
        if (db.open()) {
            ++openings();
            if (kind == kAccess) {
                configureSqlite(db);
                rememberFile(name);
            }
            return db;
        }
        if (error) *error = db.lastError().text();
        return db;
    }
    QSqlDatabase db;
    if (kind == kAccess) {
        db = QSqlDatabase::addDatabase("QSQLITE", name);
        // Never let the driver create an empty file where the user's database should be;
        // provisioning creates it on purpose. A database busy with another instance's
        // write is waited for a few seconds before anything is reported.
        db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000");
        db.setDatabaseName(QUrl::fromLocalFile(DatabasePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        if (!db.open()) {
            if (error) *error = db.lastError().text();
        } else {
            configureSqlite(db);
            rememberFile(name);
        }
    } else if (kind == kPostgres) {
        db = QSqlDatabase::addDatabase("QPSQL", name);
        openPostgres(db, error);
    } else {
        db = QSqlDatabase::addDatabase("QODBC", name);
        db.setDatabaseName(GetConnString(kind));
        if (!db.open() && error) *error = db.lastError().text();
    }
    ++openings();
    openNames() += name + '\n';
    return db;
}

quint64 ConnectionOpenings() { return openings(); }

void CloseConnections() {
    ReleasePreparedStatements();
    const QStringList names = openNames().split('\n', Qt::SkipEmptyParts);
    openNames().clear();
    openedFiles().clear();
    for (const QString& name : names) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid()) db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

void EnterTransaction() { ++transactionDepth(); }

void LeaveTransaction() {
    if (transactionDepth() > 0) --transactionDepth();
}

QVariant DateTimeParam(const QDateTime& when, const QString& kind) {
    if (IsPostgres(kind)) return when;
    return when.toString(kDateTimeFormat);
}

QDateTime ToDateTime(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
    const QString text = stored.toString();
    QDateTime dt = QDateTime::fromString(text, kDateTimeFormat);
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    return dt;
}

}  // namespace data
