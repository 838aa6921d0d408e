/*
 * Times a reference SQLite setup and supplies the helpers the scale cases share. Every timestamp
 * comes from one monotonic clock that starts on first use, so only differences between readings
 * mean anything. Db wraps one sqlite3 connection and ends the process with status 2 on any open,
 * exec or prepare error. Fill bulk-loads the tables through prepared statements inside a single
 * transaction. ShellMedianMs feeds a script to the sqlite3 shell and reads back its own timer
 * lines.
 */
#include "SqliteRef.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace benchref {
namespace {

QElapsedTimer& clock() {
    // Started on the first call to nowNs, so the first reading is near zero.
    static QElapsedTimer t = [] {
        QElapsedTimer s;
        s.start();
        return s;
    }();
    return t;
}

void bindText(sqlite3_stmt* st, int i, const QString& v) {
    const QByteArray b = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed when
    // this function returns.
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

}  // namespace

// Takes a copy so sorting leaves the caller's vector alone; for an even count it picks the upper
// middle, e.g. {4,1,3,2} sorts to {1,2,3,4} and gives 3. Empty input gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qint64 nowNs() { return clock().nsecsElapsed(); }
double msSince(qint64 startNs) { return (nowNs() - startNs) / 1e6; }

// The line reads like "VmHWM:   123456 kB": mid(6) drops the label and the first field is in kB,
// so 123456 gives about 120.6 MB. Returns -1 when the file cannot be read or has no such line.
double peakMb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toLong() / 1024.0;
    }
    return -1;
}

QString dbPath(const QString& dataDir) { return dataDir + "/Data.db"; }

Db::Db(const QString& path) {
    if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(2);
    }
}

Db::~Db() { sqlite3_close(db_); }

void Db::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err);
        std::exit(2);
    }
}

int Db::query(const char* sql, const QStringList& params) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db_));
        std::exit(2);
    }
    // Parameters are bound as text in order, SQLite positions starting at 1.
    for (int i = 0; i < params.size(); ++i) bindText(st, i + 1, params[i]);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Each column is fetched as text so the timing includes reading every value, not just
        // stepping over the rows.
        for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

void Fill(const QString& dataDir, int products, int customers, int notes, int notesWithLines) {
    Db db(dbPath(dataDir));
    // With syncing off and one enclosing transaction, rows are not flushed to disk one by one.
    db.exec("PRAGMA synchronous=OFF");
    db.exec("BEGIN");
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr) != SQLITE_OK) std::exit(2);
        return st;
    };
    auto step = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "fill: %s\n", sqlite3_errmsg(db.handle()));
            std::exit(2);
        }
        sqlite3_reset(st);
    };
    sqlite3_stmt* p =
        prepare("insert into tb_Product(Code, Name, Unit, Price, Remark) values(?,?,?,?,?)");
    for (int i = 0; i < products; ++i) {
        // True for i = 7, 10007, 20007, …, giving codes such as "TG10007" among the "P" codes.
        const bool rare = i % 10000 == 7;
        const QString n = QString::number(i);
        bindText(p, 1, (rare ? "TG" : "P") + n);
        bindText(p, 2,
                 rare ? QStringLiteral("铜管接头 DN") + n : QStringLiteral("不锈钢螺丝 M3×") + n);
        bindText(p, 3, QStringLiteral("个"));
        sqlite3_bind_double(p, 4, (i % 1000) + 0.25);
        bindText(p, 5, QStringLiteral("备注"));
        step(p);
    }
    sqlite3_stmt* c = prepare(
        "insert into tb_Customer(Code, CustomerName, CustomerRealName, CustomerPhone,"
        " CustomerAddress) values(?,?,?,?,?)");
    for (int i = 0; i < customers; ++i) {
        const QString n = QString::number(i);
        bindText(c, 1, "C" + n);
        bindText(c, 2, QStringLiteral("客户有限公司") + n);
        bindText(c, 3, QStringLiteral("联系人") + n);
        bindText(c, 4, "1380000" + n);
        bindText(c, 5, QStringLiteral("广东省深圳市南山区科技园路") + n + QStringLiteral("号"));
        step(c);
    }
    sqlite3_stmt* m = prepare(
        "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, CustomerRealName,"
        " CustomerPhone, CustomerAddress, TotalMoney, TotalMoneyBig, Remark, CreateRealName)"
        " values (?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt* d = prepare(
        "insert into tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit, Price, Num,"
        " SubTotal, Remark) values (?,?,?,?,?,?,?,?)");
    const QDateTime base(QDate(2015, 1, 1), QTime(9, 0, 0));
    // Note i is dated 5 minutes after note i-1, e.g. i = 12 gives 2015-01-01 10:00:00; its number
    // is zero-padded to seven digits, e.g. i = 42 gives B0000042.
    for (int i = 0; i < notes; ++i) {
        const QString no = QStringLiteral("B%1").arg(i, 7, 10, QChar('0'));
        bindText(m, 1, no);
        bindText(m, 2, base.addSecs(qint64(i) * 300).toString("yyyy-MM-dd hh:mm:ss"));
        bindText(m, 3, QStringLiteral("客户有限公司%1").arg(i % 500));
        bindText(m, 4, QStringLiteral("联系人"));
        bindText(m, 5, "13800000000");
        bindText(m, 6, QStringLiteral("广东省深圳市南山区科技园路1号"));
        sqlite3_bind_double(m, 7, 660.0);
        bindText(m, 8, QStringLiteral("陆佰陆拾元整"));
        bindText(m, 9, QString());
        bindText(m, 10, QStringLiteral("系统管理员"));
        step(m);
        if (i < notesWithLines) {
            for (int l = 1; l <= 10; ++l) {
                sqlite3_bind_int(d, 1, l);
                bindText(d, 2, no);
                bindText(d, 3, QStringLiteral("不锈钢六角螺栓 M%1x50").arg(l));
                bindText(d, 4, QStringLiteral("个"));
                sqlite3_bind_double(d, 5, 12.0);
                sqlite3_bind_double(d, 6, l);
                sqlite3_bind_double(d, 7, 12.0 * l);
                bindText(d, 8, QString());
                step(d);
            }
        }
    }
    // Statements are finalized before COMMIT and ANALYZE, so no statement is still open when they
    // run.
    for (sqlite3_stmt* st : {p, c, m, d}) sqlite3_finalize(st);
    db.exec("COMMIT");
    // ANALYZE gathers statistics on the filled tables for the query planner.
    db.exec("ANALYZE");
}

double ShellMedianMs(const QString& dbFile, const QString& sql, int runs) {
    // ".timer on" prints one "Run Time: real …" line per statement, while ".output /dev/null"
    // discards the result rows.
    QString script = ".timer on\n.output /dev/null\n";
    for (int i = 0; i < runs; ++i) script += sql + ";\n";
    QProcess shell;
    shell.start("sqlite3", {dbFile});
    if (!shell.waitForStarted()) return -1;
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    // No timeout: a slow statement repeated many times can run long.
    shell.waitForFinished(-1);
    const QString out =
        QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError());
    static const QRegularExpression re("Run Time: real ([0-9.]+)");
    std::vector<double> times;
    for (auto it = re.globalMatch(out); it.hasNext();)
        times.push_back(it.next().captured(1).toDouble() * 1000);
    return times.empty() ? -1 : median(times);
}

double MedianMs(int runs, const std::function<void()>& body) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const qint64 s = nowNs();
        body();
        t.push_back(msSince(s));
    }
    return median(t);
}

}  // namespace benchref
