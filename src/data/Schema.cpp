#include "data/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <vector>

#include "data/Database.h"
#include "data/PasswordHash.h"

namespace data {
namespace {

struct Dialect {
    QString id;        // automatic number column
    QString dateTime;  // delivery date column
    QString real;      // floating-point column
};

Dialect dialectFor(const QString& kind) {
    if (IsPostgres(kind)) return {"ID SERIAL PRIMARY KEY", "TIMESTAMP", "DOUBLE PRECISION"};
    return {"ID INTEGER PRIMARY KEY AUTOINCREMENT", "TEXT", "REAL"};
}

bool run(QSqlDatabase& db, const QString& sql, const QVariantList& params, QString* error) {
    QSqlQuery q(db);
    // Statements without values run unprepared: PostgreSQL cannot prepare DDL.
    bool ok = params.isEmpty() ? q.exec(sql) : q.prepare(sql);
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
bool createVersion1(QSqlDatabase& db, const QString& kind, QString* error) {
    const Dialect d = dialectFor(kind);
    const QStringList statements = {
        "CREATE TABLE tb_DeliveryMain (" + d.id + ", DeliveryNO TEXT NOT NULL, DeliveryDate " +
            d.dateTime +
            ", CustomerName TEXT, CustomerRealName TEXT, CustomerPhone TEXT,"
            " CustomerAddress TEXT, TotalMoney " +
            d.real + ", TotalMoneyBig TEXT, Remark TEXT, CreateRealName TEXT)",
        "CREATE TABLE tb_DeliveryDetail (" + d.id +
            ", \"index\" INTEGER, DeliveryNO TEXT NOT NULL, Product TEXT, ProUnit TEXT, Price " +
            d.real + ", Num " + d.real + ", SubTotal " + d.real +
            ", Remark TEXT, Money9 TEXT, Money8 TEXT, Money7 TEXT, Money6 TEXT, Money5 TEXT,"
            " Money4 TEXT, Money3 TEXT, Money2 TEXT, Money1 TEXT)",
        "CREATE TABLE tb_Customer (" + d.id +
            ", Code TEXT, CustomerName TEXT, CustomerRealName TEXT, CustomerPhone TEXT,"
            " CustomerAddress TEXT)",
        "CREATE TABLE tb_Product (" + d.id + ", Code TEXT, Name TEXT, Unit TEXT, Price " + d.real +
            ", Remark TEXT)",
        "CREATE TABLE tb_ProductUnit (" + d.id + ", Name TEXT)",
        "CREATE TABLE tb_Remark (" + d.id + ", Name TEXT)",
        "CREATE TABLE tb_User (" + d.id +
            ", UserName TEXT, RealName TEXT, PWD TEXT, Power TEXT, Status TEXT)",
        "CREATE TABLE tb_Setting (Item TEXT, Content TEXT)",
        "CREATE TABLE tb_PrintSetting (ID INTEGER PRIMARY KEY, Logo TEXT, DeliveryTitle TEXT,"
        " RightRemark TEXT, BottomRemark TEXT)",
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
    for (const QString& sql : statements) {
        if (!run(db, sql, {}, error)) return false;
    }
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

using Step = std::function<bool(QSqlDatabase&, const QString&, QString*)>;

const std::vector<Step>& steps() {
    static const std::vector<Step> all = {createVersion1};
    return all;
}

QStringList userTables(QSqlDatabase& db) {
    QStringList tables;
    for (const QString& t : db.tables(QSql::Tables)) {
        if (!t.startsWith("sqlite_")) tables << t.toLower();
    }
    return tables;
}

int readVersion(QSqlDatabase& db, QString* error) {
    const QStringList tables = userTables(db);
    if (tables.isEmpty()) return 0;
    if (!tables.contains("tarnex_schema")) return -1;
    QSqlQuery q(db);
    if (!q.exec("SELECT version FROM tarnex_schema") || !q.next()) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

}  // namespace

int StoredSchemaVersion(const QString& kind) {
    QSqlDatabase db = Connection(kind);
    if (!db.isOpen()) return -1;
    return readVersion(db, nullptr);
}

Expected<int> EnsureSchema(const QString& kind) {
    QString error;
    QSqlDatabase db = Connection(kind, &error);
    if (!db.isOpen()) {
        return Expected<int>::failure(QStringLiteral("无法打开数据库：") + error);
    }
    // A file that is not an SQLite database only shows itself on the first read.
    QSqlQuery probe(db);
    if (!IsPostgres(kind) && !probe.exec("SELECT count(*) FROM sqlite_master")) {
        return Expected<int>::failure(
            QStringLiteral("数据库文件不是本程序的数据库，也不是有效的数据库文件：") +
            probe.lastError().text());
    }
    probe.finish();
    int version = readVersion(db, &error);
    if (version < 0) {
        return Expected<int>::failure(
            QStringLiteral("数据库中已有其他程序的数据表，它不是本程序的数据库。为保护其中的数据，"
                           "程序没有改动它。"));
    }
    const int target = static_cast<int>(steps().size());
    if (version > target) {
        return Expected<int>::failure(
            QStringLiteral("数据库由更新版本的程序创建（版本 %1），请使用新版本程序打开。")
                .arg(version));
    }
    while (version < target) {
        if (!db.transaction()) {
            return Expected<int>::failure(QStringLiteral("无法开始数据库事务：") +
                                          db.lastError().text());
        }
        bool ok = steps()[version](db, kind, &error);
        if (ok && version == 0) {
            ok = run(db, "CREATE TABLE tarnex_schema (version INTEGER NOT NULL)", {}, &error) &&
                 run(db, "INSERT INTO tarnex_schema (version) VALUES (?)", {version + 1}, &error);
        } else if (ok) {
            ok = run(db, "UPDATE tarnex_schema SET version = ?", {version + 1}, &error);
        }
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
