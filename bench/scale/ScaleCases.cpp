/*
 * Runs one scale case per call and prints it as a single table row. Each row puts the program's
 * own path (windows, stores, search, PDF writing) beside a reference that works directly on the
 * SQLite C API through Db, or draws the page with plain QPainter calls. Several cases first close
 * the program's connections and then open their own Db on the same folder. NoteList starts child
 * processes of this same binary in the notelist-once and notelist-first modes and reads a "ms
 * peak-MB rows" line from each one's standard output. Timing, medians and peak memory come from
 * the benchref helpers.
 */
#include "ScaleCases.h"

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "SqliteRef.h"
#include "app/TfrmMain.h"
#include "data/Database.h"
#include "delivery/DeliveryBatchPrint.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/DeliveryPrinting.h"
#include "delivery/DeliveryStore.h"
#include "delivery/ProductPicker.h"
#include "delivery/TfrmPrint.h"
#include "masterdata/ProductSearchIndex.h"
#include "masterdata/ProductStore.h"
#include "masterdata/TfrmCustomer.h"
#include "masterdata/TfrmProduct.h"
#include "report/ReportRenderer.h"
#include "report/TextBlock.h"

using namespace benchref;

namespace benchcases {
namespace {

// The shipped template that every print case lays notes out with.
const QString kTemplate = QStringLiteral("二等分（自适应行数）");

// Opens its own connection for the count and checks no errors; the value is column 0 of the single
// result row.
int countRows(const QString& dir, const char* table) {
    Db db(dbPath(dir));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), (QByteArray("select count(*) from ") + table).constData(), -1,
                       &st, nullptr);
    sqlite3_step(st);
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

// English digit grouping for the printed rows, e.g. 200000 becomes "200,000".
QString thousands(int n) { return QLocale(QLocale::English).toString(n); }

// The same page drawn with nothing but QPainter calls: the floor a PDF writer sets.
void drawPlain(QPainter& p, const report::PreparedPage& page) {
    // A text item with an empty text draws only its frame, if it has one; any item that is neither
    // text nor line is drawn as a rectangle outline.
    for (const report::PageItem& it : page.items) {
        switch (it.kind) {
            case report::PageItem::Text:
                if (!it.text.isEmpty()) {
                    p.setFont(report::MakeFont(it.font));
                    p.drawText(it.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                               it.text);
                }
                if (it.frame.typ) p.drawRect(it.rect);
                break;
            case report::PageItem::Line:
                p.drawLine(it.line);
                break;
            default:
                p.drawRect(it.rect);
                break;
        }
    }
}

void writePlainPdf(const report::PreparedPage& page, int pages, const QString& path) {
    QPdfWriter writer(path);
    // At 600 dpi, scaling by 600/96 maps the page's 96-per-inch units onto the device, e.g. 96
    // units become 600 device pixels, one inch.
    writer.setResolution(600);
    writer.setPageSize(QPageSize(page.paperMm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    p.scale(600 / 96.0, 600 / 96.0);
    // The same page is drawn as many times as pages asks; a new page is started before every page
    // but the first.
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        drawPlain(p, page);
    }
}

// Reads a note's header and lines by number through the indexed expression.
void readNoteC(Db& db, const QString& no) {
    // The header is matched with lower() on both sides; the lines come in ID order.
    db.query("select * from tb_DeliveryMain where lower(DeliveryNO) = lower(?)", {no});
    db.query("select * from tb_DeliveryDetail where DeliveryNO = ? order by ID", {no});
}

double firstScreenC(const QString& dir, const char* countSql, const char* pageSql) {
    Db db(dbPath(dir));
    // Count and first page are timed together, five times, on one connection opened beforehand;
    // the median is returned.
    return MedianMs(5, [&] {
        db.query(countSql, {});
        db.query(pageSql, {});
    });
}

}  // namespace

void Picker(const QString& dir) {
    // The count is taken on a separate connection before the index is read; it only labels the
    // printed row.
    const int products = countRows(dir, "tb_Product");
    // Each keystroke's text matches few products or none: the whole catalogue is searched.
    const QStringList typed = {QStringLiteral("铜管接头"), QStringLiteral("TGX9"),
                               QStringLiteral("镀锌")};
    // The reference query: the same 50-row, newest-first search with escaped like patterns on code
    // or name.
    const char* sql =
        " select ID, Code, Name, Unit, Price, Remark from tb_Product  where Code like ? escape '\\'"
        " or Name like ? escape '\\'  order by ID desc limit 50";
    // Opening the editor starts reading the catalogue in the background; a keystroke
    // meanwhile searches the newest products.
    masterdata::ProductSearchIndex& index = masterdata::ProductSearchIndex::instance();
    // opened marks the editor's opening. The refresh call is timed on its own, since it returns
    // while the catalogue is still being read.
    const qint64 opened = nowNs();
    qint64 s = nowNs();
    index.refresh();
    const double start = msSince(s);
    std::vector<double> meanwhile;
    // Two keystrokes of the first text are timed while the index is still loading.
    for (int len = 1; len <= 2; ++len) {
        s = nowNs();
        masterdata::SearchProducts(typed[0].left(len), 50);
        meanwhile.push_back(msSince(s));
    }
    // Waits up to ten minutes for the index; read is the whole time from opening until it was
    // ready.
    index.waitUntilReady(600000);
    const double read = msSince(opened);
    std::vector<double> app, ref;
    QStringList shellSql;
    Db db(dbPath(dir));
    for (const QString& text : typed) {
        for (int len = 1; len <= text.size(); ++len) {
            const QString t = text.left(len);
            // Each prefix is searched three times, alternating the program's search with the C API
            // query. The three texts give 10 prefixes and so 30 samples on each side.
            for (int rep = 0; rep < 3; ++rep) {
                s = nowNs();
                masterdata::SearchProducts(t, 50);
                app.push_back(msSince(s));
                s = nowNs();
                db.query(sql, {"%" + t + "%", "%" + t + "%"});
                ref.push_back(msSince(s));
            }
            // The shell copy puts the pattern in place of both placeholders, e.g. prefix "TG"
            // gives like '%TG%' twice.
            shellSql << QString(sql).replace("like ?", "like '%" + t + "%'");
        }
    }
    // The picker itself: how long a keystroke holds the window, and when its rows are there.
    delivery::ProductPicker picker;
    picker.show();
    std::vector<double> held, shown;
    for (const QString& text : typed) {
        for (int len = 1; len <= text.size(); ++len) {
            s = nowNs();
            // held ends when search returns control; shown ends when the model reports itself
            // current, with events processed in rounds of at most 5 ms.
            picker.search(text.left(len));
            held.push_back(msSince(s));
            while (!picker.model()->isCurrent())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            shown.push_back(msSince(s));
        }
    }
    std::vector<double> shell;
    // Each shell query is timed as a median of three runs through the sqlite3 shell.
    for (const QString& q : shellSql) shell.push_back(ShellMedianMs(dbPath(dir), q, 3));
    const auto worst = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    };
    // The last figure is the program's median search over the C API median, so a value above 1
    // means slower than the C API.
    std::printf(
        "| Picker, one keystroke, rare or no match, %s products | %.2f ms (window held %.2f ms, "
        "worst %.2f; rows shown after %.2f ms, worst %.2f; index read in the background in "
        "%.1f s, started in %.1f ms; keystrokes meanwhile %.1f ms, worst %.1f) | "
        "C API %.2f ms, sqlite3 shell %.2f ms | %.2f× C API |\n",
        qPrintable(thousands(products)), median(app), median(held), worst(held), median(shown),
        worst(shown), read / 1000, start, median(meanwhile), worst(meanwhile), median(ref),
        median(shell), median(app) / median(ref));
}

namespace {
// Builds the same 40-line note for every store run; the checked input is dereferenced, so this
// fixed input must pass CheckInput.
delivery::PreparedNote fortyLines(const QString& no) {
    delivery::NoteInput in;
    in.deliveryNO = no;
    in.deliveryDate = QDateTime(QDate(2026, 9, 13), QTime(14, 5, 0));
    in.customerName = QStringLiteral("华东商贸");
    in.totalMoney = "1500.00";
    in.totalMoneyBig = QStringLiteral("壹仟伍佰元整");
    // kLineCount lines, each 3 × 12.5 = 37.50.
    for (int r = 0; r < delivery::kLineCount; ++r)
        in.lines << delivery::NoteLine{
            QStringLiteral("产品%1").arg(r), QStringLiteral("个"), "3", "12.5", "37.50",
            QStringLiteral("备注")};
    return *delivery::CheckInput(in);
}
}  // namespace

namespace {
// The same note's inserts in one transaction on the C API, prepared statements; median ms.
double storeOnCApi(const QString& dir, const QString& tag, int runs) {
    // Statements are prepared once and reused across runs; each run is one BEGIN…COMMIT holding
    // one header and kLineCount lines.
    Db db(dbPath(dir));
    sqlite3_stmt *m = nullptr, *d = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName,"
                       " CustomerRealName, CustomerPhone, CustomerAddress, TotalMoney,"
                       " TotalMoneyBig, Remark, CreateRealName) values (?,?,?,?,?,?,?,?,?,?)",
                       -1, &m, nullptr);
    sqlite3_prepare_v2(
        db.handle(),
        "insert into tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit,"
        " Price, Num, SubTotal, Remark, Money9, Money8, Money7, Money6, Money5,"
        " Money4, Money3, Money2, Money1) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &d, nullptr);
    std::vector<double> ref;
    for (int i = 0; i < runs; ++i) {
        const QByteArray no = (tag + QString::number(i)).toUtf8();
        const QByteArray text = QStringLiteral("产品").toUtf8();
        const qint64 s = nowNs();
        sqlite3_exec(db.handle(), "BEGIN", nullptr, nullptr, nullptr);
        // SQLITE_STATIC is enough here because no, text and the literals all outlive each step.
        sqlite3_bind_text(m, 1, no.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(m, 2, "2026-09-13 14:05:00", -1, SQLITE_STATIC);
        // Columns 3–10 all get the product text, then column 7, TotalMoney, is rebound as the
        // number 1500.
        for (int c = 3; c <= 10; ++c) sqlite3_bind_text(m, c, text.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_double(m, 7, 1500);
        sqlite3_step(m);
        sqlite3_reset(m);
        for (int l = 1; l <= delivery::kLineCount; ++l) {
            sqlite3_bind_int(d, 1, l);
            sqlite3_bind_text(d, 2, no.constData(), -1, SQLITE_STATIC);
            // Every text column of the line gets the same text, then Price, Num and SubTotal are
            // rebound as 12.5.
            for (int c = 3; c <= 17; ++c)
                sqlite3_bind_text(d, c, text.constData(), -1, SQLITE_STATIC);
            for (int c : {5, 6, 7}) sqlite3_bind_double(d, c, 12.5);
            sqlite3_step(d);
            // Reset keeps the bindings, but each line rebinds all of them anyway.
            sqlite3_reset(d);
        }
        sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr);
        ref.push_back(msSince(s));
    }
    sqlite3_finalize(m);
    sqlite3_finalize(d);
    return median(ref);
}
}  // namespace

void Store(const QString& dir) {
    // BENCH_STORE_RUNS replaces the 30 runs only when it is a positive number.
    const int runs = qEnvironmentVariableIntValue("BENCH_STORE_RUNS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_STORE_RUNS")
                         : 30;
    // The process id goes into every note number, so repeated runs on the same folder never store
    // the same number twice.
    const QString tag = QString::number(getpid());
    // The filled folder still has the rollback journal the program used before it switched to
    // a write-ahead log: the C API on it is the floor of the old store.
    const double rollback = runs < 5 ? 0 : storeOnCApi(dir, "J" + tag + "-", runs);
    std::vector<double> app;
    for (int i = 0; i < runs; ++i) {
        // The note is built outside the timed span, so only AddDelivery is measured.
        delivery::PreparedNote note = fortyLines(QStringLiteral("S%1-%2").arg(tag).arg(i));
        const qint64 s = nowNs();
        const delivery::StoreResult r = delivery::AddDelivery(note);
        app.push_back(msSince(s));
        if (!r.stored) std::fprintf(stderr, "store failed: %s\n", qPrintable(r.message));
    }
    if (runs < 5) return;  // the run under strace counts syscalls only
    // The program's connection is closed before the second C API pass, on the folder the program
    // has since opened.
    data::CloseConnections();
    // The J and R prefixes keep the two C API passes' numbers apart from each other and from the
    // program's S numbers.
    const double wal = storeOnCApi(dir, "R" + tag + "-", runs);
    std::printf(
        "| Store a 40-line note (AddDelivery) | %.2f ms | C API same transaction %.2f ms "
        "(rollback journal %.2f ms) | %.2f× C API; SYNCS |\n",
        median(app), wal, rollback, median(app) / wal);
}

void AddNote(const QString& dir) {
    const int notes = countRows(dir, "tb_DeliveryMain");
    delivery::TfrmPrint form;
    form.resize(1366, 768);
    form.show();
    QApplication::processEvents();
    // The editor's line model, add button and note list are used straight from the form; the case
    // stops with a message if any is missing.
    delivery::NoteLinesModel* lines = form.lines;
    QPushButton* add = form.btnAdd;
    QTableView* list = form.gbList->sgList;
    if (!lines || !add || !list) {
        std::fprintf(stderr, "addnote: editor controls not found\n");
        return;
    }
    std::vector<double> app;
    for (int i = 0; i < 7; ++i) {
        // Row 0 gets a product, quantity 2 and price 10 before each click, so every click has a
        // line to store.
        lines->setData(lines->index(0, 1), QStringLiteral("产品"));
        lines->setData(lines->index(0, 3), "2");
        lines->setData(lines->index(0, 4), "10");
        QApplication::processEvents();
        const qint64 s = nowNs();
        // The time covers the click, the events it leads to and a forced repaint of the list.
        add->click();
        QApplication::processEvents();
        list->viewport()->repaint();
        app.push_back(msSince(s));
    }
    data::CloseConnections();
    Db db(dbPath(dir));
    int k = 0;
    // The reference stores one header and one line (2 × 10 = 20) in one transaction, seven times,
    // with numbers R<pid>-0 to R<pid>-6.
    const double ref = MedianMs(7, [&] {
        const QString no = QStringLiteral("R%1-%2").arg(getpid()).arg(k++);
        db.exec("BEGIN");
        db.query(
            "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
            " values (?, '2026-09-13 14:05:00', '华东商贸', 20)",
            {no});
        db.query(
            "insert into tb_DeliveryDetail (\"index\", DeliveryNO, Product, Num, Price,"
            " SubTotal) values (1, ?, '产品', 2, 10, 20)",
            {no});
        db.exec("COMMIT");
    });
    std::printf(
        "| 添加送货单 as the user presses it, %s notes | %.1f ms | C API insert %.2f ms | |\n",
        qPrintable(thousands(notes)), median(app), ref);
}

// Stops the clock when the note list has been painted for the first time: the paint is handed
// on from inside the filter, so the time taken is after it.
class ListPainted : public QObject {
public:
    // Zero until the first list paint has finished, then that moment in nanoseconds; later paints
    // are ignored.
    qint64 at = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only paints of a widget whose parent is named sgList count, such as the table's
        // viewport.
        if (at || inside_ || event->type() != QEvent::Paint || !watched->parent() ||
            watched->parent()->objectName() != QLatin1String("sgList"))
            return false;
        inside_ = true;
        // The paint is delivered here with inside_ set, so this nested delivery passes the filter
        // untouched and the clock is read after it.
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        at = nowNs();
        // Returning true keeps the paint just delivered from being delivered a second time.
        return true;
    }

private:
    bool inside_ = false;
};

// One opening of the editor in this process: either clicked open in the painted main window,
// the way a user opens it, or built as the first window of the process (fonts, styles and the
// database all met for the first time). Prints "ms peak-MB rows" for the parent.
void NoteListOnce(bool firstWindow) {
    std::unique_ptr<app::TfrmMain> main;
    if (!firstWindow) {
        main = std::make_unique<app::TfrmMain>();
        // The login window is replaced by a no-op so that the main window opens straight away.
        main->showLoginWindow = [] {};
        main->resize(1366, 768);
        main->show();
        QApplication::processEvents();
        main->repaint();
    }
    ListPainted painted;
    // Installed on the whole application, since the list's viewport exists only once the editor is
    // built.
    qApp->installEventFilter(&painted);
    const qint64 s = nowNs();
    std::unique_ptr<delivery::TfrmPrint> form;
    if (main) {
        // Opens the editor the way a user does, through the main window's button; form stays empty
        // in this branch.
        main->btnQuickPrint->click();
    } else {
        form = std::make_unique<delivery::TfrmPrint>();
        form->resize(1366, 768);
        form->show();
    }
    while (!painted.at && msSince(s) < 10000) QApplication::processEvents();
    const double shown = (painted.at - s) / 1e6;
    // The count follows the first screen; the peak is taken after it.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    auto* list =
        (main ? static_cast<QWidget*>(main.get()) : form.get())->findChild<QTableView*>("sgList");
    std::printf("%.2f %.1f %d\n", shown, peakMb(), list ? list->model()->rowCount() : -1);
}

void NoteList(const QString& dir) {
    const int notes = countRows(dir, "tb_DeliveryMain");
    // The reference is the count plus the 50 newest rows on the C API, as a median of five runs.
    const double ref = firstScreenC(
        dir, "select count(*) from tb_DeliveryMain",
        "select ID, DeliveryNO, DeliveryDate, TotalMoney, CustomerName, CustomerRealName,"
        " CustomerPhone, CustomerAddress, Remark, CreateRealName from tb_DeliveryMain"
        " order by ID desc limit 50");
    // Each opening in a process of its own, so none profits from the one before.
    auto once = [&](const char* mode, double* peak, int* listed) {
        std::vector<double> ms;
        for (int i = 0; i < 5; ++i) {
            QProcess p;
            // Each child runs this binary with the mode and the folder and prints one line of "ms
            // peak rows".
            p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), dir});
            p.waitForFinished(120000);
            const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).split(' ');
            // A child that timed out or printed too little is left out of the median.
            if (f.size() < 3) continue;
            ms.push_back(f[0].toDouble());
            *peak = std::max(*peak, f[1].toDouble());
            *listed = f[2].trimmed().toInt();
        }
        std::sort(ms.begin(), ms.end());
        // The median is the upper middle of up to five values; -1 means no child reported.
        return ms.empty() ? -1.0 : ms[ms.size() / 2];
    };
    double peak = 0, firstPeak = 0;
    int listed = 0;
    const double opened = once("notelist-once", &peak, &listed);
    // Both modes write to listed, so the printed count comes from the last first-window child that
    // reported.
    const double first = once("notelist-first", &firstPeak, &listed);
    std::printf(
        "| Note list \"全部单据\", first screen, %s notes | %.1f ms clicked open in the running "
        "program (%.1f ms as the first window of a fresh process), peak %.0f MB | C API count + "
        "first 50 rows %.2f ms | %d listed |\n",
        qPrintable(thousands(notes)), opened, first, peak, ref, listed);
}

void PrintOne(const QString& dir) {
    const int notes = countRows(dir, "tb_DeliveryMain");
    // One fixed note number, timed nine times on prepare plus PDF.
    const QString no = QStringLiteral("B0000500");
    QTemporaryDir out;
    std::vector<double> app;
    report::PreparedReport last;
    for (int i = 0; i < 9; ++i) {
        const qint64 s = nowNs();
        const auto prepared = delivery::PrepareDelivery(no, kTemplate);
        // Any failure prints a message and ends the case without a row.
        if (!prepared || !report::WritePdf(prepared.value(), out.filePath("one.pdf"))) {
            std::fprintf(stderr, "print failed\n");
            return;
        }
        app.push_back(msSince(s));
        // The last prepared report is kept so that the reference draws exactly its first page.
        last = prepared.value();
    }
    data::CloseConnections();
    Db db(dbPath(dir));
    // The reference is the indexed read of header and lines plus a one-page plain PDF of that
    // page, as a median of nine runs.
    const double ref = MedianMs(9, [&] {
        readNoteC(db, no);
        writePlainPdf(last.pages.first(), 1, out.filePath("plain.pdf"));
    });
    std::printf(
        "| Print or PDF of one note, %s notes stored | %.1f ms | C API indexed read + plain "
        "QPdfWriter %.1f ms | %.2f× |\n",
        qPrintable(thousands(notes)), median(app), ref, median(app) / ref);
}

void PrintBatch(const QString& dir, int count) {
    QStringList numbers;
    // Numbers from B0000000 upward, seven digits, one for each note to export.
    for (int i = 0; i < count; ++i) numbers << QStringLiteral("B%1").arg(i, 7, 10, QChar('0'));
    QTemporaryDir out;
    // Prepared outside the clock only to give the reference a page to draw; if it fails, the case
    // prints nothing.
    const auto sample = delivery::PrepareDelivery(numbers.first(), kTemplate);
    if (!sample) return;
    const qint64 s = nowNs();
    // The template read once, every note into one file.
    const auto written = delivery::ExportDeliveriesPdf(numbers, kTemplate, out.filePath("all.pdf"));
    if (!written) {
        std::fprintf(stderr, "batch failed: %s\n", qPrintable(written.error()));
        return;
    }
    const int pages = written.value();
    const double app = msSince(s);
    // The peak is read before the reference work, so it is the program's own.
    const double appPeak = peakMb();
    data::CloseConnections();
    Db db(dbPath(dir));
    const qint64 r = nowNs();
    // The reference reads every note, then draws the sample's first page as many times as the
    // program wrote pages.
    for (const QString& no : numbers) readNoteC(db, no);
    writePlainPdf(sample.value().pages.first(), pages, out.filePath("plain.pdf"));
    const double ref = msSince(r);
    std::printf(
        "| %d notes into one PDF | %.2f ms per page (%d pages in one file), peak %.0f MB | "
        "C API reads + plain QPdfWriter %.2f ms per page | |\n",
        count, app / pages, pages, appPeak, ref / pages);
}

void MasterList(const QString& dir, const QString& which) {
    const bool customer = which == "customer";
    const int rows = countRows(dir, customer ? "tb_Customer" : "tb_Product");
    // The reference is taken before the window is built, on its own connection.
    const double ref =
        customer ? firstScreenC(dir, "select count(*) from tb_Customer",
                                "select ID, Code, CustomerName, CustomerRealName, CustomerPhone,"
                                " CustomerAddress from tb_Customer order by ID desc limit 50")
                 : firstScreenC(dir, "select count(*) from tb_Product",
                                "select ID, Code, Name, Unit, Price, Remark from tb_Product"
                                " order by ID desc limit 50");
    // The peak before the window is printed next to the peak after it.
    const double before = peakMb();
    const qint64 s = nowNs();
    std::unique_ptr<QWidget> form;
    if (customer)
        form = std::make_unique<masterdata::TfrmCustomer>();
    else
        form = std::make_unique<masterdata::TfrmProduct>();
    form->resize(1366, 768);
    form->show();
    QApplication::processEvents();
    auto* list = form->findChild<QTableView*>("sgList");
    // The list is repainted by force after the event round, so the time includes the first visible
    // rows.
    list->viewport()->repaint();
    const double shown = msSince(s);
    std::printf(
        "| %s list window, %s rows | %.0f ms, peak %.0f MB (%.0f MB before) | C API count + "
        "first 50 rows %.2f ms | %d listed |\n",
        customer ? "Customer" : "Product", qPrintable(thousands(rows)), shown, peakMb(), before,
        ref, list->model()->rowCount());
}

}  // namespace benchcases
