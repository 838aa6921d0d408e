// Prepares and renders stored delivery notes to PDF through a shipped template and reports
// the time per note (prepare = read the note and lay it out; render = write the PDF) and
// the process's peak memory.
//   bench_report_pdf [notes=1000] [lines=10] [template=二等分（自适应行数）]
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/ADOHelper.h"
#include "data/Provisioning.h"
#include "delivery/DeliveryPrinting.h"
#include "delivery/MoneyText.h"
#include "report/ReportRenderer.h"

namespace {

// Peak resident size in kB from /proc/self/status; mid(6) skips "VmHWM:", and -1 means the file or
// the line wasn't found.
long peakKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toLong();
    }
    return -1;
}

// Everything goes in one transaction, committed once at the end.
void storeNotes(int notes, int lines) {
    data::Transaction tx;
    for (int n = 0; n < notes; ++n) {
        // Note numbers are zero-padded to six digits, e.g. 0 becomes "B000000", the number the
        // single-note runs below read. At least one note must therefore be stored.
        const QString no = QStringLiteral("B%1").arg(n, 6, 10, QChar('0'));
        double total = 0;
        for (int i = 1; i <= lines; ++i) {
            // Line i has price 10.5 + i and quantity i; with 10 lines the total is 10.5 × 55 + 385
            // = 962.5.
            const double price = 10.5 + i;
            total += price * i;
            data::InsertRecord(
                "INSERT INTO tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit, Price,"
                " Num, SubTotal, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {i, no, QStringLiteral("不锈钢六角螺栓 M%1x50").arg(i), QStringLiteral("个"), price,
                 i, price * i, QString()});
        }
        // The header is written after its lines, with the summed total and its capital-money text.
        data::InsertRecord(
            "INSERT INTO tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, CustomerRealName,"
            " CustomerPhone, CustomerAddress, TotalMoney, TotalMoneyBig, Remark, CreateRealName)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {no, "2026-03-05 09:30:00", QStringLiteral("华南五金建材有限公司"),
             QStringLiteral("李四"), "13800138000", QStringLiteral("广州市天河区中山大道1号"),
             total, delivery::MoneyToCapital(total), QString(), QStringLiteral("王五")});
    }
    tx.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int notes = argc > 1 ? QString(argv[1]).toInt() : 1000;
    const int lines = argc > 2 ? QString(argv[2]).toInt() : 10;
    const QString tpl =
        argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("二等分（自适应行数）");
    QTemporaryDir dir;
    if (!data::ProvisionDataDir(dir.path())) return 1;
    storeNotes(notes, lines);
    const QString out = dir.filePath("note.pdf");

    // One note, repeated: the time a user waits for a preview or a PDF.
    std::vector<double> prepare, render;
    // Twenty runs of the same note; restarting the timer between the two steps keeps prepare and
    // render apart.
    for (int k = 0; k < 20; ++k) {
        QElapsedTimer t;
        t.start();
        const auto prepared = delivery::PrepareDelivery("B000000", tpl);
        const double p = t.nsecsElapsed() / 1e6;
        if (!prepared) {
            std::fprintf(stderr, "%s\n", prepared.error().toUtf8().constData());
            return 1;
        }
        t.restart();
        // Every run overwrites the same note.pdf; a failed write ends the program with status 1.
        if (!report::WritePdf(prepared.value(), out)) return 1;
        prepare.push_back(p);
        render.push_back(t.nsecsElapsed() / 1e6);
    }
    // Sorted so that the element at size/2 is the median; with 20 samples that is the 11th.
    std::sort(prepare.begin(), prepare.end());
    std::sort(render.begin(), render.end());
    std::printf("one note (%d lines, %s): prepare median %.2f ms, render PDF median %.2f ms\n",
                lines, tpl.toUtf8().constData(), prepare[prepare.size() / 2],
                render[render.size() / 2]);

    // Every note in one run, each to its own PDF.
    QElapsedTimer all;
    all.start();
    double prepareTotal = 0;
    // Each number is rebuilt in the same six-digit format used when storing, so every stored note
    // is read.
    for (int n = 0; n < notes; ++n) {
        QElapsedTimer t;
        t.start();
        const auto prepared =
            delivery::PrepareDelivery(QStringLiteral("B%1").arg(n, 6, 10, QChar('0')), tpl);
        prepareTotal += t.nsecsElapsed() / 1e6;
        // All notes go to the same output path, each write replacing the last; any failure ends
        // with status 1.
        if (!prepared || !report::WritePdf(prepared.value(), out)) return 1;
    }
    // The total covers both prepare and render; the prepare share was summed separately above.
    const double total = all.nsecsElapsed() / 1e6;
    std::printf(
        "%d notes: %.0f ms in all, %.2f ms per note (prepare %.2f ms), peak memory %ld kB\n", notes,
        total, total / notes, prepareTotal / notes, peakKb());
    return 0;
}
