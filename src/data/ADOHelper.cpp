/*
 * Carries the program's database calls. Each querying routine fetches the kind's connection
 * through Connection() and runs its SQL with bound values, either through bindAndExec or a
 * PreparedStatement. Statements are tried again while the database reports busy or locked, and any
 * failure is reported through ReportFailure with a sentence from DescribeSqlError before the
 * failure value is returned. PreparedStatement objects register in a shared list so
 * ReleasePreparedStatements can drop their prepared forms before connections close. On the
 * embedded SQLite database, prepared statements and transactions go through SQLite's own interface
 * via NativeSqlite; elsewhere they go through QSqlQuery and QSqlDatabase.
 */
#include "data/ADOHelper.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/FailureReporter.h"
#include "data/IniHelper.h"
#include "data/SqliteNative.h"

namespace data {
namespace {

const QString kSqlErrorClass = QStringLiteral("QSqlError");
const QString kConvertErrorClass = QStringLiteral("EConvertError");

// Accepts only an ASCII letter or underscore followed by letters, digits or underscores, so
// "stock_2" passes while "a.b" and "2x" fail. Exists splices table and column names into its SQL
// text, so this check is what limits those names to plain identifiers.
bool isIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// SQLite's "busy" and "locked": another connection holds the write lock.
bool isBusy(const QSqlError& e) {
    // The code is masked to its low byte so SQLite's extended codes count as their primary one:
    // 517 & 0xff = 5, which is busy. Codes of five or more characters are PostgreSQL SQLSTATE
    // texts and never count as busy, even when they parse as a number.
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && e.nativeErrorCode().size() < 5 && (code == 5 || code == 6);
}

// The driver already waits for a lock (busy timeout); what still comes back busy (a lock
// taken in between) is tried again for a few seconds before it is reported. `busy` tells from
// a try's result whether it met such a lock.
template <typename Run, typename Busy>
auto retryWhile(Busy busy, Run once) {
    // The first try runs at once; later tries come every 50 ms while the result is busy and less
    // than 3000 ms have passed since the start. The last result is returned whether busy or not,
    // so callers report it as a failure. The calling thread sleeps during the waits.
    QElapsedTimer waited;
    waited.start();
    auto result = once();
    while (busy(result) && waited.elapsed() < 3000) {
        QThread::msleep(50);
        result = once();
    }
    return result;
}

template <typename Run>
bool retryWhileBusy(QSqlQuery& query, Run once) {
    // A try counts as busy only when it failed and the query's last error is busy or locked, so a
    // successful exec ends the loop at once.
    return retryWhile([&](bool done) { return !done && isBusy(query.lastError()); }, once);
}

// The same for SQLite's own interface (result codes, extended ones included).
bool sqliteBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// With values, the text is prepared and the values are bound positionally in list order, one per
// '?'. Every retry prepares and binds again.
bool bindAndExec(QSqlQuery& query, const QString& sql, const QVariantList& params) {
    // Statements without values run unprepared: PostgreSQL cannot prepare every statement.
    return retryWhileBusy(query, [&] {
        if (params.isEmpty()) return query.exec(sql);
        if (!query.prepare(sql)) return false;
        for (const QVariant& p : params) query.addBindValue(p);
        return query.exec();
    });
}

// Registry of every live PreparedStatement, filled by its constructor and emptied by its
// destructor. As a function-local static it exists before any statement registers.
QList<PreparedStatement*>& preparedStatements() {
    static QList<PreparedStatement*> all;
    return all;
}

// Uses a carriage return as the separator, the same one DescribeSqlError puts between its sentence
// and the driver's text.
QString connectionFailure(const QString& why) { return QStringLiteral("无法打开数据库。\r") + why; }

// Begins or ends a transaction of the embedded database on SQLite's own interface, tried
// again while busy like every other statement; a failure is reported.
bool execNative(sqlite3* handle, const char* sql) {
    // A null handle fails without any report.
    if (!handle) return false;
    if (retryWhile(sqliteBusy, [&] {
            return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
        }) == SQLITE_OK)
        return true;
    // The error is read from the handle after the retries, so it describes the last try.
    ReportFailure("Transaction", kSqlErrorClass, DescribeSqlError(SqliteError(handle)));
    return false;
}

}  // namespace

// The sentence is chosen by the native code's shape. Exactly five characters is taken as a
// PostgreSQL SQLSTATE and matched as text, and any code in class 08 means a lost connection.
// Anything else non-empty is parsed as a number whose low byte is a SQLite primary code, e.g. 2067
// & 0xff = 19, a constraint failure. An empty code, or one neither branch knows, falls back on
// whether the error type is a connection error.
QString DescribeSqlError(const QSqlError& error) {
    const QString native = error.nativeErrorCode();
    QString sentence;
    if (native.size() == 5) {  // PostgreSQL's SQLSTATE
        if (native.startsWith(QLatin1String("08"))) {
            sentence = QStringLiteral("与数据库服务器的连接中断。");
        } else if (native == QLatin1String("23505")) {
            sentence = QStringLiteral("要保存的记录与数据库中已有的记录重复。");
        } else if (native == QLatin1String("40001") || native == QLatin1String("40P01") ||
                   native == QLatin1String("55P03")) {
            sentence = QStringLiteral("数据库正被其他工作站使用，请稍后再试。");
        } else if (native == QLatin1String("25006") || native == QLatin1String("42501")) {
            sentence = QStringLiteral("数据库只允许读取，无法保存。");
        }
    } else if (!native.isEmpty()) {
        // A code that does not parse gives 0, which matches no case and takes the fallback below.
        bool ok = false;
        switch (native.toInt(&ok) & 0xff) {
            case 5:  // busy
            case 6:  // locked
                sentence = QStringLiteral(
                    "数据库正被其他程序或工作站使用，等待数秒后仍未完成，"
                    "请稍后再试。");
                break;
            case 8:  // read-only
                sentence = QStringLiteral(
                    "数据库文件是只读的（文件或所在目录没有写权限），"
                    "无法保存。");
                break;
            case 10:  // I/O error
                sentence = QStringLiteral("读写数据库文件时出错。");
                break;
            case 11:  // corrupt
            case 26:  // not a database
                sentence = QStringLiteral("数据库文件已损坏。");
                break;
            case 13:  // full
                sentence = QStringLiteral("磁盘已满，无法写入数据库。");
                break;
            case 14:  // cannot open
                sentence = QStringLiteral("无法打开数据库文件。");
                break;
            case 19:  // constraint
                sentence = QStringLiteral("要保存的记录与数据库中已有的记录重复。");
                break;
            default:
                break;
        }
    }
    if (sentence.isEmpty()) {
        sentence = error.type() == QSqlError::ConnectionError ? QStringLiteral("无法连接数据库。")
                                                              : QStringLiteral("数据库操作失败。");
    }
    // The result always has two parts joined by a carriage return: the chosen sentence and the
    // driver's own text, which may be empty.
    return sentence + QStringLiteral("\r") + error.text();
}

// Read from the config on every call, with a built-in default when the entry is absent.
QString PasswordKey() {
    return ReadConfigString("Security", "PasswordKey", QStringLiteral("Tarnex2015Key"));
}

// The kAccess kind builds its string from DatabasePath() and the [Security] password without the
// config check. Every other kind reads a config section named by the lower-cased kind, and an
// unreadable config is reported and yields an empty string.
QString GetConnString(const QString& kind) {
    if (kind == kAccess) {
        const QString password =
            ReadConfigString("Security", "DatabasePassword", QStringLiteral("mub&rke"));
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + DatabasePath() +
               QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=\"") +
               password + QStringLiteral("\";");
    }
    const QString section = kind.toLower();
    const Expected<bool> readable = CheckConfigFile();
    if (!readable) {
        ReportFailure("GetConnString", "EIniFileException", readable.error());
        return QString();
    }
    auto read = [&](const char* key) {
        return ReadConfigString(section, QString::fromLatin1(key), QString());
    };
    const QString host = read("DataSource");
    const QString database = read("Database");
    const QString user = read("UserID");
    const QString scrambled = read("Password");
    QString password;
    // A blank Password entry leaves the password empty. Without this check, DecryptString would
    // report a failure for a text shorter than three characters.
    if (!scrambled.trimmed().isEmpty()) {
        password = DecryptString(scrambled, PasswordKey());
    }
    if (section == "mssql") {
        return "Provider= SQLOLEDB.1; PassWord = " + password +
               ";Persist Security Info = True; User ID = " + user +
               "; Initial Catalog = " + database + "; Data Source = " + host + ";";
    }
    if (section == "sybase_oledb") {
        return "Provider=Sybase.ASEOLEDBProvider;Data Source=" + host + ";Password=" + password +
               ";User ID=" + user + ";Connect Timeout=60;";
    }
    if (section == "sybase_odbc") {
        return "prodiver={Sybase ASE ODBC Driver};dsn=" + host + ";uid=" + user +
               ";pwd=" + password;
    }
    // PostgreSQL takes the server from Host and Port, with defaults localhost and 5432, instead of
    // DataSource. The result is a space-separated key=value list.
    if (section == kPostgres) {
        const QString pgHost = ReadConfigString(section, "Host", "localhost");
        const QString port = ReadConfigString(section, "Port", "5432");
        return "host=" + pgHost + " port=" + port + " dbname=" + database + " user=" + user +
               " password=" + password;
    }
    return QString();
}

// The text is a chain of hexadecimal bytes, and the first byte is the starting offset. Each
// following byte v is XORed with the next key character, then shifted down by the previous byte
// with a wrap through 255; v then becomes the next offset. With key "K" (75) and text "5AF0": 0xF0
// = 240, 240 ^ 75 = 187, and since 187 > 90 the result is 187 - 90 = 97, 'a'.
QString DecryptString(const QString& text, const QString& key) {
    auto fail = [](const QString& why) {
        ReportFailure("DecryptString", kConvertErrorClass, why);
        return QString();
    };
    // At least three characters are needed: the offset pair plus one data character.
    if (text.size() < 3) return fail("'" + text + "' is not a valid scrambled text");
    if (key.isEmpty()) return fail("empty key");
    auto pairValue = [&](int pos1, bool* ok) {  // 1-based position of the pair's first char
        // A pair that starts on the last character is read as that single digit.
        const int len = pos1 + 1 <= text.size() ? 2 : 1;
        return text.mid(pos1 - 1, len).toInt(ok, 16);
    };
    bool ok = false;
    int offset = pairValue(1, &ok);
    if (!ok) return fail("'" + text.left(2) + "' is not a valid hexadecimal value");
    int k = 0;
    int i = 3;
    QString out;
    do {
        const int v = pairValue(i, &ok);
        if (!ok) return fail("'" + text.mid(i - 1, 2) + "' is not a valid hexadecimal value");
        // k walks the key as 1, 2, ..., size and then back to 1, so the key repeats over a long
        // text.
        if (k < key.size())
            ++k;
        else
            k = 1;
        int t = v ^ key.at(k - 1).unicode();
        // Undoes the shift EncryptString applied: t > offset means no wrap happened; otherwise the
        // sum had passed 255, and 255 - offset is added back.
        if (t > offset)
            t -= offset;
        else
            t += 255 - offset;
        out.append(QChar(t));
        offset = v;
        i += 2;
    } while (i < text.size());
    return out;
}

// Mirrors DecryptString. firstOffset is written as the first upper-case hex pair. Each character
// is then raised by the running offset (minus 255 on wrap) and XORed with the cycling key
// character; the result is written as the next pair and becomes the next offset. An empty key or
// any character outside 1..255 gives an empty result.
QString EncryptString(const QString& plain, const QString& key, unsigned char firstOffset) {
    if (key.isEmpty()) return QString();
    int offset = firstOffset;
    QString out = QString("%1").arg(offset, 2, 16, QChar('0')).toUpper();
    int k = 0;
    for (const QChar ch : plain) {
        const int c = ch.unicode();
        if (c <= 0 || c > 255) return QString();  // only Latin-1 passwords can be scrambled
        if (k < key.size())
            ++k;
        else
            k = 1;
        const int t0 = (c + offset <= 255) ? c + offset : c + offset - 255;
        const int v = t0 ^ key.at(k - 1).unicode();
        // A key character above 255 can push the XOR result beyond one byte, which two hex digits
        // cannot hold.
        if (v > 255) return QString();
        out += QString("%1").arg(v, 2, 16, QChar('0')).toUpper();
        offset = v;
    }
    return out;
}

// On a connection failure the caller's query is replaced by an empty one. On an execution failure
// it is finished. Either way the query ends inactive.
bool GetQuery(QSqlQuery& query, const QString& sql, const QVariantList& params,
              const QString& kind) {
    QString connError;
    QSqlDatabase db = Connection(kind, &connError);
    if (!db.isOpen()) {
        query = QSqlQuery();
        ReportFailure("GetQuery", kSqlErrorClass, connectionFailure(connError));
        return false;
    }
    // The caller's forward-only choice survives the new query object: a scrollable query
    // caches every row it has passed.
    const bool forwardOnly = query.isForwardOnly();
    query = QSqlQuery(db);
    query.setForwardOnly(forwardOnly);
    if (!bindAndExec(query, sql, params)) {
        ReportFailure("GetQuery", kSqlErrorClass, DescribeSqlError(query.lastError()));
        query.finish();
        return false;
    }
    return true;
}

// Rows are not read; the answer is numRowsAffected() > 0. So a command that matched nothing
// returns false with no report, just as a failure does.
bool ExecSql(const QString& sql, const QVariantList& params, const QString& kind) {
    QString connError;
    QSqlDatabase db = Connection(kind, &connError);
    if (!db.isOpen()) {
        ReportFailure("ExecSql", kSqlErrorClass, connectionFailure(connError));
        return false;
    }
    QSqlQuery query(db);
    if (!bindAndExec(query, sql, params)) {
        ReportFailure("ExecSql", kSqlErrorClass, DescribeSqlError(query.lastError()));
        return false;
    }
    return query.numRowsAffected() > 0;
}

bool Exists(const QString& table, const QString& column, const QString& value, bool ignoreCase,
            const QString& kind) {
    if (!isIdentifier(table) || !isIdentifier(column)) {
        ReportFailure("Exists", kSqlErrorClass,
                      QStringLiteral("表名或列名无效：") + table + "." + column);
        return false;
    }
    // Only the checked identifiers are spliced into the text; the value stays bound. 'limit 1'
    // stops at the first match.
    const QString sql =
        ignoreCase ? " select 1 from " + table + " where lower(" + column + ") = lower(?) limit 1"
                   : " select 1 from " + table + " where " + column + " = ? limit 1";
    QString connError;
    QSqlDatabase db = Connection(kind, &connError);
    if (!db.isOpen()) {
        ReportFailure("Exists", kSqlErrorClass, connectionFailure(connError));
        return false;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!bindAndExec(query, sql, {value})) {
        ReportFailure("Exists", kSqlErrorClass, DescribeSqlError(query.lastError()));
        return false;
    }
    // The first next() decides: true when any row matched.
    return query.next();
}

// Failures are already reported inside GetQuery, which leaves the list empty.
QStringList GetColumnList(const QString& sql, const QVariantList& params, const QString& kind) {
    QStringList list;
    QSqlQuery query;
    if (!GetQuery(query, sql, params, kind)) return list;
    while (query.next()) list << query.value(0).toString();
    return list;
}

// Uses the driver's size when it supports one. Otherwise it moves to the last row and counts at()
// + 1, so a last row at index 41 means 42 rows, then seeks back before the first row, which needs
// a scrollable query. Inactive queries and non-SELECT queries give 0.
int RecordCount(QSqlQuery& query) {
    if (!query.isActive() || !query.isSelect()) return 0;
    if (query.driver()->hasFeature(QSqlDriver::QuerySize) && query.size() >= 0) return query.size();
    int count = 0;
    if (query.last()) count = query.at() + 1;
    query.seek(QSql::BeforeFirstRow);
    return count;
}

// Registers itself so ReleasePreparedStatements can reach it. Nothing is prepared until the first
// run.
PreparedStatement::PreparedStatement(QString sql, QString kind)
    : sql_(std::move(sql)), kind_(std::move(kind)) {
    preparedStatements() << this;
}

// Unregistering first keeps the registry from holding a pointer to a destroyed statement.
PreparedStatement::~PreparedStatement() {
    preparedStatements().removeOne(this);
    release();
}

// Can be called again at any time, since both pointers end null.
void PreparedStatement::release() {
    delete query_;
    query_ = nullptr;
    sqlite3_finalize(native_);  // a no-op on none
    native_ = nullptr;
}

// After a native run, the row count comes from sqlite3_changes on the connection, which
// runNative's final reset keeps. Through QSqlQuery, the count is read before finish() lets go of
// the result.
bool PreparedStatement::exec(const QVariantList& params) {
    const Outcome outcome = run(params);
    if (outcome == Outcome::Failed) return false;
    if (native_) return sqlite3_changes(sqlite3_db_handle(native_)) > 0;
    const bool affected = query_->numRowsAffected() > 0;
    query_->finish();
    return affected;
}

// On the native path the Row outcome is the answer; on the QSqlQuery path the first next() is. ok
// is false only for a failed run, which lets callers tell "no row" from "not run".
bool PreparedStatement::hasRow(const QVariantList& params, bool* ok) {
    const Outcome outcome = run(params);
    if (ok) *ok = outcome != Outcome::Failed;
    if (outcome == Outcome::Failed || native_) return outcome == Outcome::Row;
    const bool row = query_->next();
    query_->finish();
    return row;
}

// Fetches the connection anew on every call and drops the prepared form if that connection was
// reopened or renamed since preparing. It then takes the native path for SQLite, or prepares once
// and executes through QSqlQuery.
PreparedStatement::Outcome PreparedStatement::run(const QVariantList& params) {
    QString connError;
    QSqlDatabase db = Connection(kind_, &connError);
    if (!db.isOpen()) {
        ReportFailure("ExecSql", kSqlErrorClass, connectionFailure(connError));
        return Outcome::Failed;
    }
    // A connection that was reopened (a new file, a new server session) knows nothing of
    // the statement prepared on the old one.
    if ((query_ || native_) &&
        (opening_ != ConnectionOpenings() || connection_ != db.connectionName())) {
        release();
    }
    // The connection's opening count and name are recorded before runNative prepares, so the next
    // call compares against this connection.
    if (sqlite3* handle = NativeSqlite(db)) {
        opening_ = ConnectionOpenings();
        connection_ = db.connectionName();
        return runNative(handle, params);
    }
    if (!query_) {
        auto* query = new QSqlQuery(db);
        query->setForwardOnly(true);
        // Preparing is tried again while busy, in the same way as executing.
        if (!retryWhileBusy(*query, [&] { return query->prepare(sql_); })) {
            ReportFailure("ExecSql", kSqlErrorClass, DescribeSqlError(query->lastError()));
            delete query;
            return Outcome::Failed;
        }
        query_ = query;
        opening_ = ConnectionOpenings();
        connection_ = db.connectionName();
    }
    const bool done = retryWhileBusy(*query_, [&] {
        // Values are bound by position 0..n-1 on every try, replacing those of the previous run.
        for (int i = 0; i < params.size(); ++i) query_->bindValue(i, params.at(i));
        return query_->exec();
    });
    if (!done) {
        ReportFailure("ExecSql", kSqlErrorClass, DescribeSqlError(query_->lastError()));
        release();  // prepared afresh next time, whatever state the failure left
        return Outcome::Failed;
    }
    return Outcome::Done;
}

PreparedStatement::Outcome PreparedStatement::runNative(sqlite3* handle,
                                                        const QVariantList& params) {
    auto failed = [&] {
        ReportFailure("ExecSql", kSqlErrorClass, DescribeSqlError(SqliteError(handle)));
        release();  // prepared afresh next time, whatever state the failure left
        return Outcome::Failed;
    };
    // Prepared as persistent, because the statement is meant to be kept across many runs.
    if (!native_) {
        const QByteArray sql = sql_.toUtf8();
        if (sqlite3_prepare_v3(handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &native_, nullptr) != SQLITE_OK) {
            return failed();
        }
    }
    // Texts are bound in place: `params` outlives the step.
    for (int i = 0; i < params.size(); ++i) {
        if (BindSqliteValue(native_, i + 1, params.at(i)) != SQLITE_OK) return failed();
    }
    // Each try resets first so a step that came back busy starts over; the bound values survive
    // the reset.
    const int rc = retryWhile(sqliteBusy, [this] {
        sqlite3_reset(native_);  // keeps the bound values
        return sqlite3_step(native_);
    });
    // SQLITE_ROW counts as success. Only the first row is stepped, which is all hasRow needs.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return failed();
    sqlite3_reset(native_);  // lets go of the read it may hold; keeps the row count
    return rc == SQLITE_ROW ? Outcome::Row : Outcome::Done;
}

void ReleasePreparedStatements() {
    // The statements stay registered and prepare afresh on their next run.
    for (PreparedStatement* statement : preparedStatements()) statement->release();
}

// PostgreSQL and any non-SQLite driver begin through QSqlDatabase; SQLite begins with BEGIN
// IMMEDIATE on its own interface. When the connection or the begin fails, active_ stays false: the
// destructor then does nothing and commit() returns false.
Transaction::Transaction(const QString& kind) : kind_(kind) {
    QString connError;
    QSqlDatabase db = Connection(kind_, &connError);
    if (!db.isOpen()) {
        ReportFailure("Transaction", kSqlErrorClass, connectionFailure(connError));
        return;
    }
    if (IsPostgres(kind_) || db.driverName() != QLatin1String("QSQLITE")) {
        active_ = db.transaction();
        if (!active_) {
            ReportFailure("Transaction", kSqlErrorClass, DescribeSqlError(db.lastError()));
        }
    } else {
        // Take the write lock at the start: a deferred transaction that reads first cannot
        // wait for another writer later and fails at once with "busy".
        active_ = execNative(NativeSqlite(db), "BEGIN IMMEDIATE");
    }
    // EnterTransaction runs only for a started transaction, pairing with the LeaveTransaction call
    // in finish().
    if (active_) EnterTransaction();
}

Transaction::~Transaction() {
    if (!active_) return;
    finish(false);
}

bool Transaction::finish(bool commit) {
    // active_ is cleared first so the destructor never finishes a second time, even after a failed
    // commit.
    active_ = false;
    QSqlDatabase db = Connection(kind_);  // the same file: the transaction still counts
    LeaveTransaction();
    if (IsPostgres(kind_) || db.driverName() != QLatin1String("QSQLITE")) {
        if (!commit) return db.rollback();
        if (db.commit()) return true;
        ReportFailure("Transaction", kSqlErrorClass, DescribeSqlError(db.lastError()));
        // A failed commit is rolled back so the connection does not stay inside the transaction.
        db.rollback();
        return false;
    }
    sqlite3* handle = NativeSqlite(db);
    if (!handle) return false;
    // A rollback here is neither retried nor reported.
    if (!commit) return sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (execNative(handle, "COMMIT")) return true;
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// On a transaction that never started or has already finished, the answer is false and the
// database is not touched.
bool Transaction::commit() {
    if (!active_) return false;
    return finish(true);
}

}  // namespace data
