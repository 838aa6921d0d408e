// Statistics over years of data: bench_stats DATA_DIR CASE
//   fill     provisions DATA_DIR and fills 200,000 notes with 1,000,000 lines (once)
//   delivery the notes statement (one year of the date filter and all notes), program
//            side, and the same SQL in the sqlite3 shell on the same file
//   sale     the sales statement over the same ranges, both sides
//   paint    送货单统计 at 1366x768: 统计 clicked over all notes until the first grid page
//            is painted, split into statement and the rest
//   export   100,000 notes of the grid exported to .xlsx
// Each case prints its figures and the process's peak memory; run each in a fresh process
// (bench/stats/run.sh does).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/Provisioning.h"
#include "stats/StatExport.h"
#include "stats/StatModels.h"
#include "stats/StatStore.h"
#include "stats/TfrmStatDelivery.h"
#include "ui/Look.h"

namespace {

constexpr int kNotes = 200000;
constexpr int kLinesPerNote = 5;

double peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    }
    return 0;
}

// CPU time of this process in ms: on a busy shared machine wall time says little.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool run(const QString& sql) {
    QSqlQuery q(data::Connection());
    if (q.exec(sql)) return true;
    std::fprintf(stderr, "%s\n", qPrintable(sql));
    return false;
}

// Notes every 157 minutes from 2020-01-01 (about six years), 5 lines each from 2,000
// products in 3 units at 4 prices; quantities as the editor stores them.
int fill() {
    QSqlQuery count(data::Connection());
    if (count.exec("select count(*) from tb_DeliveryMain") && count.next() &&
        count.value(0).toInt() >= kNotes) {
        std::printf("already filled\n");
        return 0;
    }
    count.finish();
    QElapsedTimer t;
    t.start();
    const bool ok =
        run("begin") &&
        run(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, "
                "CustomerRealName, CustomerPhone, CustomerAddress, TotalMoney, TotalMoneyBig, "
                "Remark, CreateRealName) select printf('N%07d', i), "
                "strftime('%Y-%m-%d %H:%M:%S', '2020-01-01', '+' || (i * 157) || ' minutes'), "
                "'客户' || (i % 500), '联系人' || (i % 97), '1380013' || printf('%04d', i % "
                "10000), "
                "'工业园区 ' || (i % 300) || ' 号', 0, '', '', "
                "case i % 3 when 0 then '张三' when 1 then '李四' else '未登录' end from n")
                .arg(kNotes)) &&
        run(QStringLiteral(
                "with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                "insert into tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit, Price, "
                "Num, SubTotal, Remark) select i % %2 + 1, printf('N%07d', i / %2 + 1), "
                "'产品' || (i * 7 % 2000), case i % 3 when 0 then '个' when 1 then '盒' else "
                "'米' end, (i % 4) * 2.5 + 1.25, (i % 9) + 1, ((i % 4) * 2.5 + 1.25) * ((i % 9) "
                "+ 1), '' from n")
                .arg(kNotes * kLinesPerNote - 1)
                .arg(kLinesPerNote)) &&
        run("update tb_DeliveryMain set TotalMoney = (select sum(SubTotal) from "
            "tb_DeliveryDetail d where d.DeliveryNO = tb_DeliveryMain.DeliveryNO)") &&
        run("commit") && run("analyze");
    std::printf("filled %d notes, %d lines in %.1f s\n", kNotes, kNotes * kLinesPerNote,
                t.elapsed() / 1000.0);
    return ok ? 0 : 1;
}

stats::StatFilter yearFilter() {
    stats::StatFilter f;
    f.useDate = true;
    f.begin = QDate(2022, 1, 1);
    f.end = QDate(2022, 12, 31);
    return f;
}

stats::StatFilter allFilter() {
    stats::StatFilter f;
    f.useDate = true;
    f.begin = QDate(2000, 1, 1);
    f.end = QDate(2099, 12, 31);
    return f;
}

// The statement with its values written in, for the shell.
QString literalSql(stats::Statement s) {
    QString sql = s.sql;
    for (const QVariant& p : s.params) {
        const int at = sql.indexOf('?');
        sql.replace(at, 1, "'" + p.toString().replace("'", "''") + "'");
    }
    return sql.simplified() + ";";
}

// The sqlite3 shell on the same file: every row printed to /dev/null, best of runs.
double shellMs(const QString& sql) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start("sqlite3", {data::DatabasePath(), sql});
        p.waitForFinished(-1);
        times.push_back(t.nsecsElapsed() / 1e6);
        if (p.exitCode() != 0) return -1;
    }
    return median(times);
}

template <typename F>
double programMs(F f) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

int statements(bool sale) {
    for (const auto& [name, filter] :
         {std::pair{"one year", yearFilter()}, std::pair{"all notes", allFilter()}}) {
        int rows = 0;
        const double program = programMs([&, f = filter] {
            if (sale) {
                QList<stats::SaleGroup> groups;
                stats::LoadSaleGroups(f, &groups);
                rows = int(groups.size());
            } else {
                stats::DeliveryKeys keys;
                stats::LoadDeliveryKeys(f, &keys);
                rows = int(keys.ids.size());
            }
        });
        const stats::Statement s =
            sale ? stats::SaleStatement(filter) : stats::DeliveryStatement(filter);
        const double shell = shellMs(literalSql(s));
        std::printf(
            "%s statement, %s: %d rows, program %.1f ms, sqlite3 shell %.1f ms, "
            "ratio %.2f\n",
            sale ? "sales" : "notes", name, rows, program, shell, program / shell);
    }
    std::printf("peak memory %.1f MB\n", peakMb());
    return 0;
}

int paint() {
    stats::TfrmStatDelivery w;
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();
    // Only the date filter on (the boxes start as the settings left them).
    for (QCheckBox* box : {w.chkDeliveryNO, w.chkCustomerName, w.chkCreateRealName}) {
        if (box->isChecked()) box->click();
    }
    if (!w.chkDeliveryDate->isChecked()) w.chkDeliveryDate->click();
    w.cbShowStyle->setCurrentIndex(0);
    w.deBegein->setDate(QDate(2000, 1, 1));
    w.deEnd->setDate(QDate(2099, 12, 31));
    const stats::StatFilter filter = w.currentFilter();
    const double statement = programMs([&] {
        stats::DeliveryKeys keys;
        stats::LoadDeliveryKeys(filter, &keys);
    });
    QElapsedTimer t;
    t.start();
    w.btnStat->click();
    const double click = t.nsecsElapsed() / 1e6;
    w.sgMain->viewport()->repaint();
    const double painted = t.nsecsElapsed() / 1e6;
    std::printf(
        "first grid page: %d notes, statement %.1f ms, click %.1f ms, painted %.1f ms "
        "after the click began, %.1f ms after the statement\n",
        w.sgMain->model()->rowCount(), statement, click, painted, painted - statement);
    std::printf("peak memory %.1f MB\n", peakMb());
    return 0;
}

int exportRows() {
    stats::StatFilter f = allFilter();
    f.begin = QDate(2020, 1, 1);
    f.end = QDate(2020, 1, 1).addDays(int(100000 * 157 / 1440));
    stats::DeliveryKeys keys;
    stats::LoadDeliveryKeys(f, &keys);
    stats::DeliveryStatModel model;
    model.setKeys(std::move(keys));
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuMs();
    const stats::ExportResult r =
        stats::ExportTable(model, model.columnWidths(), dir.filePath("export.xlsx"));
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = cpuMs() - cpu0;
    std::printf("export: %d rows in %.0f ms wall, %.0f ms CPU (%s), file %.1f MB\n",
                model.rowCount(), ms, cpu,
                r.outcome == stats::ExportOutcome::Written ? "written" : "FAILED",
                QFileInfo(dir.filePath("export.xlsx")).size() / 1048576.0);
    std::printf("peak memory %.1f MB\n", peakMb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_stats DATA_DIR fill|delivery|sale|paint|export\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString what = QString::fromLatin1(argv[2]);
    data::SetDataDir(dir);
    if (!data::ProvisionDataDir(dir)) return 1;
    ui::ApplyLook(application);
    if (what == "fill") return fill();
    if (what == "delivery") return statements(false);
    if (what == "sale") return statements(true);
    if (what == "paint") return paint();
    if (what == "export") return exportRows();
    return 2;
}
