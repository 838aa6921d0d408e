// Loads the customer and product windows over 100,000 rows each and reports, per list, the
// time to fill the window and the process's peak memory (VmHWM). Run one list per process
// for a clean peak:  bench_masterdata_lists customer | product  [rows]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/Provisioning.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/ProductStore.h"
#include "masterdata/TfrmCustomer.h"
#include "masterdata/TfrmProduct.h"

namespace {

long statusKb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ')[0].toLong();
    }
    return -1;
}

void fill(const QString& which, int rows) {
    data::Transaction tx;
    for (int i = 0; i < rows; ++i) {
        const QString n = QString::number(i);
        if (which == "customer") {
            masterdata::InsertCustomer("C" + n, QStringLiteral("客户有限公司") + n,
                                       QStringLiteral("联系人") + n, "1380000" + n,
                                       QStringLiteral("广东省深圳市南山区科技园路") + n + "号");
        } else {
            masterdata::InsertProduct("P" + n, QStringLiteral("不锈钢螺丝 M3×") + n, "个",
                                      QString::number(i % 1000) + ".25", QStringLiteral("备注"));
        }
    }
    tx.commit();
}

template <typename Form>
void measure(const char* name, int rows) {
    const long before = statusKb("VmHWM:");
    QElapsedTimer t;
    t.start();
    Form form;
    form.resize(1280, 720);
    form.show();  // the first show loads the list
    QApplication::processEvents();
    const qint64 ms = t.elapsed();
    auto* view = form.template findChild<QTableView*>("sgList");
    std::printf("%-8s rows=%d shown=%d  load+show=%lld ms  VmHWM before=%ld kB after=%ld kB\n",
                name, rows, view->model()->rowCount(), static_cast<long long>(ms), before,
                statusKb("VmHWM:"));
    // Scrolling to the end must not stall either.
    t.restart();
    view->scrollToBottom();
    QApplication::processEvents();
    std::printf("%-8s scroll to last row=%lld ms\n", name, static_cast<long long>(t.elapsed()));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Measuring runs in a fresh process over the filled folder, so the peak memory of
    // filling the table does not hide the peak of loading the list.
    if (args.size() > 3 && args[1] == "--measure") {
        data::SetDataDir(args[2]);
        if (args[3] == "customer") {
            measure<masterdata::TfrmCustomer>("customer", args[4].toInt());
        } else {
            measure<masterdata::TfrmProduct>("product", args[4].toInt());
        }
        return 0;
    }
    const QString which = args.size() > 1 ? args[1] : QString("customer");
    const int rows = args.size() > 2 ? args[2].toInt() : 100000;
    QTemporaryDir dir;
    data::SetDataDir(dir.path());
    if (!data::ProvisionDataDir(dir.path()).ok()) return 1;
    QElapsedTimer t;
    t.start();
    fill(which, rows);
    std::printf("%-8s inserted %d rows in %lld ms\n", qPrintable(which), rows,
                static_cast<long long>(t.elapsed()));
    std::fflush(stdout);
    data::CloseConnections();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(app.applicationFilePath(), {"--measure", dir.path(), which, QString::number(rows)});
    child.waitForFinished(-1);
    return child.exitCode();
}
