// Time and peak memory of the Excel import into a fresh SQLite data folder:
//   bench_import              runs every case below, each in a fresh process, and prints them
//   bench_import CASE         one case: products-xlsx-10k | products-xls-10k |
//                             customers-xlsx-100k | read-xlsx-1m
// Workbooks are written once under $BENCH_DIR (default /tmp/tarnex-bench/import); the .xls
// needs /usr/bin/python3 with xlwt (python3-xlwt).
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/Provisioning.h"
#include "masterdata/Import.h"

namespace {

// CPU time of this process: on a shared machine the wall clock also counts other work.
qint64 cpuMs() {
    // Process CPU time from the POSIX clock, truncated to whole milliseconds, e.g. 2 s and
    // 345,678,901 ns give 2345.
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Returns the number after the given key in /proc/self/status, in kB, e.g. "VmHWM:    81234 kB"
// gives 81234. It returns -1 when the file can't be read or the key is absent.
long statusKb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The key must include its colon; the value is the first space-separated field after it,
        // once trimmed.
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ')[0].toLong();
    }
    return -1;
}

QString benchDir() {
    // Workbooks live outside the temporary data folders, so they survive between runs and
    // processes and are written only once.
    const QString d = qEnvironmentVariable("BENCH_DIR", "/tmp/tarnex-bench") + "/import";
    QDir().mkpath(d);
    return d;
}

// Products or customers as a user's sheet holds them: texts, and prices as numbers.
bool writeXlsx(const QString& path, int rows, bool products) {
    // An existing file is reused as it is, without checking its row count.
    if (QFile::exists(path)) return true;
    lxw_workbook_options options = {};
    // Constant-memory mode writes each row straight out, so building the million-row sheet keeps
    // little in memory. Rows must then be written in order, which the loop below does.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const QStringList titles = masterdata::ImportColumnTitles(
        products ? masterdata::ImportKind::Products : masterdata::ImportKind::Customers);
    // Row 0 holds the first five titles the importer gives for the chosen kind; data rows start at
    // 1.
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        worksheet_write_string(sheet, lxw_row_t(r), 0, ("BM" + n).constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1,
                               ((products ? "产品" : "客户") + n).constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 2, products ? "个" : "联系人", nullptr);
        // Products get a price as a number, e.g. row 1234 gives 234.5; customers get a phone text
        // in that column instead.
        if (products)
            worksheet_write_number(sheet, lxw_row_t(r), 3, r % 1000 + 0.5, nullptr);
        else
            worksheet_write_string(sheet, lxw_row_t(r), 3, "13800138000", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 4, products ? "备注" : "上海市浦东新区",
                               nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

bool writeXls(const QString& path, int rows) {
    // The .xls is written by a Python script using xlwt; the row count is spliced into the script
    // and the path is passed as its argument.
    if (QFile::exists(path)) return true;
    const QString script = QStringLiteral(
                               "import sys, xlwt\n"
                               "b = xlwt.Workbook(encoding='utf-8'); s = b.add_sheet('p')\n"
                               "for c, t in enumerate(['助记码','产品名称','单位','单价','备注']): "
                               "s.write(0, c, t)\n"
                               "for r in range(1, %1 + 1):\n"
                               "    s.write(r, 0, 'BM%d' % r); s.write(r, 1, '产品%d' % r); "
                               "s.write(r, 2, '个'); s.write(r, 3, r % 1000 + 0.5); "
                               "s.write(r, 4, '备注')\n"
                               "b.save(sys.argv[1])\n")
                               .arg(rows);
    // A missing python3 or xlwt makes this fail, since a failed start or any non-zero exit counts
    // as failure.
    return QProcess::execute("/usr/bin/python3", {"-c", script, path}) == 0;
}

// Returns 0 on success, 1 when a workbook can't be made or provisioning or reading fails, and 2
// for an unknown case name.
int runCase(const QString& name) {
    QString file;
    masterdata::ImportKind kind = masterdata::ImportKind::Products;
    bool readOnly = false;
    if (name == "products-xlsx-10k") {
        file = benchDir() + "/products-10k.xlsx";
        if (!writeXlsx(file, 10000, true)) return 1;
    } else if (name == "products-xls-10k") {
        file = benchDir() + "/products-10k.xls";
        if (!writeXls(file, 10000)) return 1;
    } else if (name == "customers-xlsx-100k") {
        file = benchDir() + "/customers-100k.xlsx";
        kind = masterdata::ImportKind::Customers;
        if (!writeXlsx(file, 100000, false)) return 1;
    } else if (name == "read-xlsx-1m") {
        file = benchDir() + "/customers-1m.xlsx";
        // 1,048,575 data rows plus the title row fill all 1,048,576 rows an .xlsx sheet allows;
        // this case only reads, nothing is stored.
        if (!writeXlsx(file, 1048575, false)) return 1;
        readOnly = true;
    } else {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(name));
        return 2;
    }
    QTemporaryDir dir;
    if (!data::ProvisionDataDir(dir.path())) return 1;
    // Provisioning hashes the administrator's password with much memory; start the peak
    // from here.
    QFile clear("/proc/self/clear_refs");
    // Writing "5" to clear_refs resets the process's peak resident size to its current size, so
    // VmHWM afterwards reflects only the read and the store.
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    clear.close();
    const long before = statusKb("VmHWM:");
    QElapsedTimer timer;
    timer.start();
    // Wall clock and CPU time start together; the printed CPU figure covers both the read and the
    // store.
    const qint64 cpuStart = cpuMs();
    const auto sheet = masterdata::ReadImportSheet(file);
    if (!sheet) {
        std::fprintf(stderr, "%s\n", qPrintable(sheet.error()));
        return 1;
    }
    // Read time is taken before storing, so read and read+store can be compared; the read-only
    // case skips storing.
    const qint64 readMs = timer.elapsed();
    masterdata::ImportResult result;
    if (!readOnly) result = masterdata::ImportSheet(kind, *sheet);
    const qint64 totalMs = timer.elapsed();
    // The printed row count leaves out the title row, e.g. a 10,000-row sheet reads as 10,001 rows
    // and prints 10000.
    std::printf(
        "%-20s rows=%7d saved=%7d  read=%6lld ms  read+store=%6lld ms (cpu %6lld ms)  "
        "VmHWM before=%ld kB after=%ld kB\n",
        qPrintable(name), (*sheet).rowCount() - 1, result.counts.saved, readMs, totalMs,
        cpuMs() - cpuStart, before, statusKb("VmHWM:"));
    // Connections are closed before the temporary data folder is removed on return.
    data::CloseConnections();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // With an argument, only that case runs in this process; without one, the loop below starts
    // child processes of this binary.
    if (argc > 1) return runCase(QString::fromLocal8Bit(argv[1]));
    int status = 0;
    for (const char* c :
         {"products-xlsx-10k", "products-xls-10k", "customers-xlsx-100k", "read-xlsx-1m"}) {
        // Each case runs three times, each in a fresh process, so every peak and timing is its
        // own; the children's output goes straight to this console.
        for (int run = 0; run < 3; ++run) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(c)});
            p.waitForFinished(-1);
            // Exit codes are ORed together, so the overall status is non-zero if any run failed,
            // e.g. 1 | 2 gives 3.
            status |= p.exitCode();
        }
    }
    return status;
}
