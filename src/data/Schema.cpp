/*
 * Creates and upgrades the program's tables on SQLite or PostgreSQL. One static table list feeds
 * both the CREATE TABLE text, where columnType picks each dialect's column type, and TableNames.
 * Upgrades are an ordered list of steps: the step at index i takes a database from version i to
 * i+1. EnsureSchemaOn runs each missing step in its own transaction, together with writing the new
 * number into tarnex_schema. readVersion tells an empty database (0), one of ours (its stored
 * number) and a foreign one (-1) apart by the tables it holds.
 */
#include "data/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "data/Database.h"
#include "data/PasswordHash.h"

namespace data {
namespace {

// Abstract column kinds that columnType turns into DDL for one dialect. Id is an auto-numbered
// key. Key is a plain integer key whose value the inserting code supplies, as tb_PrintSetting's
// row with ID 1 does.
enum class Type { Id, Key, Text, TextRequired, Integer, Real, DateTime };

struct Column {
    const char* name;
    Type type;
};

// A table as an ordered column list; createTable emits the columns in this order.
struct Table {
    const char* name;
    QList<Column> columns;
};

// The nine tables of version 1. Everything that needs the table list (creation, the
// check of a file to restore) takes it from here.
const QList<Table>& tables() {
    // A function-local static, built on the first call and shared by every later caller; its order
    // is the creation order and the order TableNames returns. The column name "index" keeps its
    // double quotes so the DDL quotes it, because INDEX is an SQL keyword.
    static const QList<Table> all = {
        {"tb_DeliveryMain",
         {{"ID", Type::Id},
          {"DeliveryNO", Type::TextRequired},
          {"DeliveryDate", Type::DateTime},
          {"CustomerName", Type::Text},
          {"CustomerRealName", Type::Text},
          {"CustomerPhone", Type::Text},
          {"CustomerAddress", Type::Text},
          {"TotalMoney", Type::Real},
          {"TotalMoneyBig", Type::Text},
          {"Remark", Type::Text},
          {"CreateRealName", Type::Text}}},
        {"tb_DeliveryDetail",
         {{"ID", Type::Id},
          {"\"index\"", Type::Integer},
          {"DeliveryNO", Type::TextRequired},
          {"Product", Type::Text},
          {"ProUnit", Type::Text},
          {"Price", Type::Real},
          {"Num", Type::Real},
          {"SubTotal", Type::Real},
          {"Remark", Type::Text},
          {"Money9", Type::Text},
          {"Money8", Type::Text},
          {"Money7", Type::Text},
          {"Money6", Type::Text},
          {"Money5", Type::Text},
          {"Money4", Type::Text},
          {"Money3", Type::Text},
          {"Money2", Type::Text},
          {"Money1", Type::Text}}},
        {"tb_Customer",
         {{"ID", Type::Id},
          {"Code", Type::Text},
          {"CustomerName", Type::Text},
          {"CustomerRealName", Type::Text},
          {"CustomerPhone", Type::Text},
          {"CustomerAddress", Type::Text}}},
        {"tb_Product",
         {{"ID", Type::Id},
          {"Code", Type::Text},
          {"Name", Type::Text},
          {"Unit", Type::Text},
          {"Price", Type::Real},
          {"Remark", Type::Text}}},
        {"tb_ProductUnit", {{"ID", Type::Id}, {"Name", Type::Text}}},
        {"tb_Remark", {{"ID", Type::Id}, {"Name", Type::Text}}},
        {"tb_User",
         {{"ID", Type::Id},
          {"UserName", Type::Text},
          {"RealName", Type::Text},
          {"PWD", Type::Text},
          {"Power", Type::Text},
          {"Status", Type::Text}}},
        {"tb_Setting", {{"Item", Type::Text}, {"Content", Type::Text}}},
        {"tb_PrintSetting",
         {{"ID", Type::Key},
          {"Logo", Type::Text},
          {"DeliveryTitle", Type::Text},
          {"RightRemark", Type::Text},
          {"BottomRemark", Type::Text}}},
    };
    return all;
}

// Example: Real gives "DOUBLE PRECISION" on PostgreSQL and "REAL" on SQLite. DateTime is TEXT on
// SQLite, which has no date type of its own.
QString columnType(Type type, bool postgres) {
    switch (type) {
        case Type::Id:
            return postgres ? "SERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
        case Type::Key:
            return "INTEGER PRIMARY KEY";
        case Type::Text:
            return "TEXT";
        case Type::TextRequired:
            return "TEXT NOT NULL";
        case Type::Integer:
            return "INTEGER";
        case Type::Real:
            return postgres ? "DOUBLE PRECISION" : "REAL";
        case Type::DateTime:
            return postgres ? "TIMESTAMP" : "TEXT";
    }
    // Reached only when `type` holds a value outside the enum, since the switch covers all seven.
    return "TEXT";
}

// Example: tb_Remark on SQLite gives "CREATE TABLE tb_Remark (ID INTEGER PRIMARY KEY
// AUTOINCREMENT, Name TEXT)".
QString createTable(const Table& table, bool postgres) {
    QStringList columns;
    for (const Column& c : table.columns) {
        columns << QString::fromLatin1(c.name) + " " + columnType(c.type, postgres);
    }
    return "CREATE TABLE " + QString::fromLatin1(table.name) + " (" + columns.join(", ") + ")";
}

// Runs one statement. On failure it returns false and puts the driver's error text, followed by
// the statement itself, into *error, so the message shows which statement failed; `error` must not
// be null.
bool run(QSqlDatabase& db, const QString& sql, const QVariantList& params, QString* error) {
    QSqlQuery q(db);
    // Statements without values run unprepared: PostgreSQL cannot prepare DDL.
    bool ok = params.isEmpty() ? q.exec(sql) : q.prepare(sql);
    // Values are bound by position in list order, one per ? placeholder.
    if (ok && !params.isEmpty()) {
        for (const QVariant& p : params) q.addBindValue(p);
        ok = q.exec();
    }
    if (!ok) {
        *error = q.lastError().text() + "\n" + sql;
        return false;
    }
    return true;
}

// Version 1: the nine tables, their indexes and the rows the program needs from the start.
bool createVersion1(QSqlDatabase& db, bool postgres, QString* error) {
    QStringList statements;
    // Tables come first, then the indexes on them, then the fixed rows; each later part needs the
    // tables to exist.
    for (const Table& t : tables()) statements << createTable(t, postgres);
    statements << QStringList{
        // Two notes under one number would share and delete each other's lines.
        "CREATE UNIQUE INDEX ux_DeliveryMain_NO ON tb_DeliveryMain (lower(DeliveryNO))",
        "CREATE INDEX ix_DeliveryMain_Date ON tb_DeliveryMain (DeliveryDate)",
        "CREATE INDEX ix_DeliveryMain_Customer ON tb_DeliveryMain (CustomerName)",
        "CREATE INDEX ix_DeliveryDetail_NO ON tb_DeliveryDetail (DeliveryNO)",
        "CREATE INDEX ix_Customer_Name ON tb_Customer (lower(CustomerName))",
        "CREATE INDEX ix_Customer_Code ON tb_Customer (lower(Code))",
        "CREATE INDEX ix_Product_Name ON tb_Product (lower(Name))",
        "CREATE INDEX ix_ProductUnit_Name ON tb_ProductUnit (lower(Name))",
        "CREATE INDEX ix_Remark_Name ON tb_Remark (lower(Name))",
        "CREATE INDEX ix_User_Name ON tb_User (lower(UserName))",
    };
    // Stops at the first failing statement. The caller's transaction then rolls back everything
    // this step has run.
    for (const QString& sql : statements) {
        if (!run(db, sql, {}, error)) return false;
    }
    // Fixed starting rows: the DirectLogin setting at "0", the single print-settings row with ID 1
    // and its default texts, and an administrator whose password is the hash of an empty text.
    if (!run(db, "INSERT INTO tb_Setting (Item, Content) VALUES (?, ?)", {"DirectLogin", "0"},
             error))
        return false;
    if (!run(db,
             "INSERT INTO tb_PrintSetting (ID, Logo, DeliveryTitle, RightRemark, BottomRemark)"
             " VALUES (1, ?, ?, ?, ?)",
             {QString(), QStringLiteral("某某商贸有限公司"),
              QStringLiteral("第一联：存根（白）  第二联：客户（红）  第三联：回单（黄）"),
              QStringLiteral("1、收货时请当面点清数量，如有问题请于三日内提出。\r\n"
                             "2、本送货单经客户签收后即作为双方结算的依据。")},
             error))
        return false;
    return run(
        db, "INSERT INTO tb_User (UserName, RealName, PWD, Power, Status) VALUES (?, ?, ?, ?, ?)",
        {"admin", QStringLiteral("系统管理员"), HashPassword(QString()), QStringLiteral("管理员"),
         QStringLiteral("有效")},
        error);
}

// Version 2: indexes for the look-ups as they are written. The number of a note is found
// with "DeliveryNO = ?" (printing, deleting), which the index on lower(DeliveryNO) cannot
// serve; customers are found by code or name without the blanks that old or imported rows
// may carry around them.
bool addLookupIndexes(QSqlDatabase& db, bool, QString* error) {
    // The dialect flag goes unused because these statements read the same on both databases.
    for (const char* sql :
         {"CREATE INDEX ix_DeliveryMain_NOExact ON tb_DeliveryMain (DeliveryNO)",
          "CREATE INDEX ix_Customer_TrimName ON tb_Customer (lower(trim(CustomerName)))",
          "CREATE INDEX ix_Customer_TrimCode ON tb_Customer (lower(trim(Code)))"}) {
        if (!run(db, QString::fromLatin1(sql), {}, error)) return false;
    }
    return true;
}

using Step = std::function<bool(QSqlDatabase&, bool, QString*)>;

// Index i holds the step from version i to i+1, so the list's size must equal kSchemaVersion,
// which EnsureSchemaOn asserts. A new version needs a step appended here and kSchemaVersion
// raised.
const std::vector<Step>& steps() {
    static const std::vector<Step> all = {createVersion1, addLookupIndexes};
    return all;
}

// Names are lower-cased so the check for tarnex_schema holds whatever letter case the driver
// reports. SQLite's own sqlite_ tables are left out so that a fresh file counts as empty.
QStringList userTables(QSqlDatabase& db) {
    QStringList names;
    for (const QString& t : db.tables(QSql::Tables)) {
        if (!t.startsWith("sqlite_")) names << t.toLower();
    }
    return names;
}

// Returns 0 when there are no user tables, and -1 when tables exist but tarnex_schema is missing
// or its row cannot be read. Otherwise it returns the number in the first row. `error` may be
// null.
int readVersion(QSqlDatabase& db, QString* error) {
    const QStringList names = userTables(db);
    if (names.isEmpty()) return 0;
    if (!names.contains("tarnex_schema")) return -1;
    QSqlQuery q(db);
    if (!q.exec("SELECT version FROM tarnex_schema") || !q.next()) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

}  // namespace

QStringList TableNames() {
    QStringList names;
    for (const Table& t : tables()) names << QString::fromLatin1(t.name);
    return names;
}

// Also returns -1 when the connection cannot be opened.
int StoredSchemaVersion(const QString& kind) {
    QSqlDatabase db = Connection(kind);
    if (!db.isOpen()) return -1;
    return readVersion(db, nullptr);
}

int StoredSchemaVersionOn(QSqlDatabase& db) { return readVersion(db, nullptr); }

Expected<int> EnsureSchema(const QString& kind) {
    QString error;
    QSqlDatabase db = Connection(kind, &error);
    if (!db.isOpen()) {
        return Expected<int>::failure(QStringLiteral("无法打开数据库：") + error);
    }
    const Expected<int> version = EnsureSchemaOn(db, IsPostgres(kind));
    if (version) UseWriteAheadLog(db);  // a new database is known to be ours only now
    return version;
}

Expected<int> EnsureSchemaOn(QSqlDatabase& db, bool postgres, int target) {
    static_assert(kSchemaVersion >= 1);
    // Q_ASSERT checks only in debug builds; in release builds steps() alone bounds the loop
    // through the clamp on target.
    Q_ASSERT(static_cast<int>(steps().size()) == kSchemaVersion);
    QString error;
    // A file that is not an SQLite database only shows itself on the first read.
    QSqlQuery probe(db);
    if (!postgres && !probe.exec("SELECT count(*) FROM sqlite_master")) {
        return Expected<int>::failure(
            QStringLiteral("数据库文件不是本程序的数据库，也不是有效的数据库文件：") +
            probe.lastError().text());
    }
    // finish() lets the driver release the probe's result before the first transaction begins.
    probe.finish();
    int version = readVersion(db, &error);
    if (version < 0) {
        return Expected<int>::failure(
            QStringLiteral("数据库中已有其他程序的数据表，它不是本程序的数据库。为保护其中的数据，"
                           "程序没有改动它。"));
    }
    // Clamping keeps steps()[version] inside the list. A lower target stops early: target 1 on an
    // empty database creates version 1 only.
    target = std::min(target, static_cast<int>(steps().size()));
    // Compared with kSchemaVersion, not with target, so a database that is merely ahead of a
    // lowered target is still accepted as it stands.
    if (version > kSchemaVersion) {
        return Expected<int>::failure(
            QStringLiteral("数据库由更新版本的程序创建（版本 %1），请使用新版本程序打开。")
                .arg(version));
    }
    // Worked run: an empty database (0) with target 2 first runs createVersion1, creates
    // tarnex_schema holding 1 and commits. It then runs addLookupIndexes, sets the number to 2 and
    // commits, returning 2. A version-1 database runs only the second step.
    while (version < target) {
        if (!db.transaction()) {
            return Expected<int>::failure(QStringLiteral("无法开始数据库事务：") +
                                          db.lastError().text());
        }
        bool ok = steps()[version](db, postgres, &error);
        // The version table is created inside the first step's transaction, so a failed creation
        // leaves no tarnex_schema behind and the database still reads as empty. Both SQLite and
        // PostgreSQL roll back DDL.
        if (ok && version == 0) {
            ok = run(db, "CREATE TABLE tarnex_schema (version INTEGER NOT NULL)", {}, &error) &&
                 run(db, "INSERT INTO tarnex_schema (version) VALUES (?)", {version + 1}, &error);
        } else if (ok) {
            ok = run(db, "UPDATE tarnex_schema SET version = ?", {version + 1}, &error);
        }
        // When the step succeeded but the commit failed, the reason comes from the connection;
        // otherwise it is the step's own text. The rollback leaves the database at the version
        // before this step, while steps committed earlier stay.
        if (!ok || !db.commit()) {
            const QString why = ok ? db.lastError().text() : error;
            db.rollback();
            return Expected<int>::failure(
                QStringLiteral("升级数据库失败（版本 %1）：").arg(version + 1) + why);
        }
        ++version;
    }
    return version;
}

}  // namespace data
