// Measures the delivery note window at scale and prints the results:
//  - the product picker over 100,000 products: time per keystroke (query and picker fill)
//    while typing product texts, median and worst;
//  - storing a note of 40 lines (one transaction);
//  - the note list over 200,000 stored notes: reload under "全部单据" and scrolling through it.
// Usage: bench_delivery [products] [notes]
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/Provisioning.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/DeliveryStore.h"
#include "delivery/TfrmPrint.h"
#include "masterdata/ProductSearchIndex.h"
#include "masterdata/ProductStore.h"

namespace {

// Takes the vector by value, so sorting leaves the caller's samples in order. For an even count it
// returns the upper of the two middle values, e.g. {1, 2, 3, 4} gives 3, and an empty vector gives
// 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Nanoseconds turned into fractional milliseconds, so sub-millisecond keystrokes still show, e.g.
// 1,250,000 ns is 1.25 ms.
double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

void fillProducts(int rows) {
    // All inserts share one transaction, committed at the end; without it each product would be
    // its own commit and filling would take far longer.
    data::Transaction tx;
    for (int i = 0; i < rows; ++i) {
        const QString n = QString::number(i);
        // Codes run P0, P1 and so on, and every name shares one prefix, so short name prefixes
        // match the whole table. The price cycles through 1000 values, e.g. row 1234 gets
        // "234.25".
        masterdata::InsertProduct("P" + n, QStringLiteral("不锈钢螺丝 M3×") + n,
                                  QStringLiteral("个"), QString::number(i % 1000) + ".25",
                                  QStringLiteral("备注"));
    }
    tx.commit();
}

void fillNotes(int rows) {
    data::Transaction tx;
    // Each note is ten minutes after the one before (i × 600 s), so 200,000 notes span roughly 3.8
    // years from this start.
    const QDateTime base(QDate(2015, 1, 1), QTime(9, 0, 0));
    for (int i = 0; i < rows; ++i) {
        // Numbers are zero-padded to seven digits, e.g. row 42 becomes "B0000042"; customer names
        // repeat every 500 notes.
        data::InsertRecord(
            " insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, "
            "CustomerRealName,"
            " CustomerPhone, CustomerAddress, TotalMoney, TotalMoneyBig, Remark, CreateRealName)"
            " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {QStringLiteral("B%1").arg(i, 7, 10, QChar('0')),
             data::DateTimeParam(base.addSecs(qint64(i) * 600)),
             QStringLiteral("客户有限公司%1").arg(i % 500), QStringLiteral("联系人"), "13800000000",
             QStringLiteral("广东省深圳市南山区科技园路1号"), 37.5,
             QStringLiteral("叁拾柒元伍角零分"), QString(), QStringLiteral("系统管理员")});
    }
    tx.commit();
}

void benchPicker(delivery::TfrmPrint& form, int products) {
    // What users type: a name piece that matches many products, a code that matches few, and a
    // text that matches none (the whole table is scanned).
    const QStringList typed = {QStringLiteral("不锈钢螺丝 M3×99"), QStringLiteral("P12345"),
                               QStringLiteral("铜管")};
    // The catalogue is read in the background when the window opens; typing is timed once
    // the index is there.
    masterdata::ProductSearchIndex::instance().waitUntilReady(600000);
    // Each text is typed one character more per step, so a text of n characters gives n timed
    // keystrokes, e.g. 11 for the first text.
    for (const QString& text : typed) {
        std::vector<double> times, queries;
        for (int len = 1; len <= text.size(); ++len) {
            // The bare search is timed on its own, with the picker's page size, to separate the
            // query's cost from the cost of filling the picker.
            QElapsedTimer q;
            q.start();
            masterdata::SearchProducts(text.left(len), delivery::ProductPickerModel::kPageSize);
            queries.push_back(msSince(q));
            QElapsedTimer t;
            t.start();
            // The picker may finish its fill later through the event loop, so the keystroke's time
            // runs until its model reports that it is current.
            form.SearchProduct(text.left(len));
            while (!form.sgSelectProduct->model()->isCurrent()) QApplication::processEvents();
            times.push_back(msSince(t));
        }
        std::printf(
            "picker  products=%d typing \"%s\": keystrokes=%zu median=%.2f ms worst=%.2f ms"
            " (query alone median=%.2f ms) rows shown=%d\n",
            products, text.toUtf8().constData(), times.size(), median(times),
            *std::max_element(times.begin(), times.end()), median(queries),
            form.sgSelectProduct->rowCount());
    }
}

// benchList runs after this, so the note table it lists then also holds these 50 notes, S0 to S49.
void benchStore() {
    delivery::NoteInput in;
    in.deliveryDate = QDateTime(QDate(2015, 9, 13), QTime(14, 5, 0));
    in.customerName = QStringLiteral("华东商贸");
    in.totalMoney = "1500.00";
    in.totalMoneyBig = QStringLiteral("壹千伍佰零拾零元零角零分");
    for (int r = 0; r < delivery::kLineCount; ++r)
        in.lines << delivery::NoteLine{
            QStringLiteral("产品%1").arg(r), QStringLiteral("个"), "3", "12.5", "37.50",
            QStringLiteral("备注")};
    std::vector<double> times;
    // Every run needs its own note number, set just below; the rest of the input is reused
    // unchanged.
    for (int i = 0; i < 50; ++i) {
        in.deliveryNO = QStringLiteral("S%1").arg(i);
        QElapsedTimer t;
        t.start();
        // Checking the input is inside the timed span, so each figure is checking and storing
        // together; a failed store is printed but its time is still counted.
        const auto note = delivery::CheckInput(in);
        const delivery::StoreResult r = delivery::AddDelivery(*note);
        times.push_back(msSince(t));
        if (!r.stored) std::printf("store failed: %s\n", r.message.toUtf8().constData());
    }
    std::printf("store   40-line note: runs=%zu median=%.2f ms worst=%.2f ms\n", times.size(),
                median(times), *std::max_element(times.begin(), times.end()));
}

void benchList(delivery::TfrmPrint& form, int notes) {
    QElapsedTimer t;
    t.start();
    // The reload is timed together with an event round and a forced repaint of the list, so the
    // figure covers the first visible screen, not just the query.
    const QString count = form.LoadList();
    QApplication::processEvents();
    form.gbList->sgList->viewport()->repaint();
    const double reload = msSince(t);

    // Scroll page by page through the first 20,000 rows, then jump to the end and back.
    QScrollBar* bar = form.gbList->sgList->verticalScrollBar();
    std::vector<double> steps;
    // Stops after 500 pages or at the bottom of the list, whichever comes first, so a short list
    // gives fewer steps.
    for (int i = 0; i < 500 && bar->value() < bar->maximum(); ++i) {
        QElapsedTimer s;
        s.start();
        // Each step repaints at once, so its time includes drawing the newly shown rows and not
        // only moving the scroll bar.
        bar->setValue(bar->value() + bar->pageStep());
        form.gbList->sgList->viewport()->repaint();
        steps.push_back(msSince(s));
    }
    QElapsedTimer j;
    j.start();
    // The jump to the end and back to the middle reaches rows the page-by-page pass never showed.
    bar->setValue(bar->maximum());
    form.gbList->sgList->viewport()->repaint();
    bar->setValue(bar->maximum() / 2);
    form.gbList->sgList->viewport()->repaint();
    const double jumps = msSince(j);
    std::printf(
        "list    notes=%d listed=%s: reload+paint=%.1f ms; page scroll median=%.2f ms"
        " worst=%.2f ms over %zu pages; jump to end and middle=%.1f ms\n",
        notes, count.toUtf8().constData(), reload, median(steps),
        *std::max_element(steps.begin(), steps.end()), steps.size(), jumps);
}

}  // namespace

int main(int argc, char** argv) {
    // Runs without a display unless a platform is already chosen in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Counts are read with atoi and not checked; the defaults are 100,000 products and 200,000
    // notes.
    const int products = argc > 1 ? atoi(argv[1]) : 100000;
    const int notes = argc > 2 ? atoi(argv[2]) : 200000;
    QTemporaryDir dir;
    // The data folder is a temporary directory removed when main returns, so every run starts from
    // an empty store.
    data::SetDataDir(dir.path());
    if (!data::ProvisionDataDir(dir.path()).ok()) return 1;

    QElapsedTimer fill;
    fill.start();
    // Both tables are filled before the window exists, so its first show already lists all notes.
    fillProducts(products);
    fillNotes(notes);
    std::printf("(filled %d products and %d notes in %.1f s)\n", products, notes,
                fill.elapsed() / 1000.0);

    delivery::TfrmPrint form;
    form.resize(1366, 768);
    QElapsedTimer open;
    open.start();
    form.show();
    QApplication::processEvents();
    std::printf("window  first show with %d notes: %.1f ms\n", notes, msSince(open));

    // The picker first waits for the product index that the window's opening started reading, and
    // the list is timed last.
    benchPicker(form, products);
    benchStore();
    benchList(form, notes);
    return 0;
}
