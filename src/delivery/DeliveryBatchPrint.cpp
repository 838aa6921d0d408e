/*
 * Prints or exports many stored delivery notes as one document. readTemplate checks the template
 * file and its paper once and fixes the layout time. forEachPage then reads each note's datasets
 * in turn, takes the logo from the first note's settings row, lays the note out and passes every
 * page to a callback in order. PrepareDeliveries collects the pages in memory for a preview or
 * print job. ExportDeliveriesPdf draws each page straight into a QPdfWriter backed by a QSaveFile,
 * so only the current note's pages are held. RunBatchExportCommand turns command-line options into
 * a list of numbers and sends failure reports to standard error while exporting, restoring the
 * previous sink on every return after it is installed.
 */
#include "delivery/DeliveryBatchPrint.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cstdio>
#include <functional>

#include "data/Clock.h"
#include "data/FailureReporter.h"
#include "delivery/DeliveryPrinting.h"
#include "delivery/DeliveryStore.h"
#include "report/Fr3File.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"

namespace delivery {
namespace {

// The template and the logo, read once for the whole batch.
struct BatchSetup {
    report::Template tpl;
    // Shared by every note: the moment taken once in readTemplate and, after the first note, the
    // logo picture under the name PicLogo.
    report::LayoutOptions options;
    // Set once the first note has been looked at, whether or not a logo was found, so a missing
    // logo is not looked for again with every note.
    bool logoRead = false;
};

// The checks run in order: an empty path (no template chosen), a path that is not a file, a
// template that cannot be read, then paper that PaperProblem rejects. The first problem found is
// the one reported.
data::Expected<BatchSetup> readTemplate(const QString& templateName) {
    using R = data::Expected<BatchSetup>;
    const QString path = TemplateFilePath(templateName);
    if (path.isEmpty()) return R::failure(QStringLiteral("请选择打印模板。"));
    if (!QFileInfo(path).isFile())
        return R::failure(QStringLiteral("打印模板“%1”不存在。").arg(templateName));
    auto tpl = report::ReadTemplate(path);
    if (!tpl) return R::failure(tpl.error());
    if (const QString problem = report::PaperProblem(tpl.value()); !problem.isEmpty())
        return R::failure(QStringLiteral("打印模板“%1”无法打印：%2").arg(templateName, problem));
    BatchSetup setup;
    setup.tpl = std::move(tpl.value());
    // One moment is taken for the whole batch, so every note is laid out against the same now
    // value.
    setup.options.now = data::Now();
    return setup;
}

// Lays out each note in turn and hands its pages to `page`; stops at the first failure. What
// the print leaves out goes to `notices`, each once.
data::Expected<int> forEachPage(const QStringList& numbers, const QString& templateName,
                                const std::function<bool(const report::PreparedPage&)>& page,
                                QStringList* notices = nullptr) {
    using R = data::Expected<int>;
    // Checked before the template is read, so an empty list fails without touching the template
    // file.
    if (numbers.isEmpty()) return R::failure(QStringLiteral("没有要打印的送货单。"));
    const auto read = readTemplate(templateName);
    if (!read) return R::failure(read.error());
    // A copy, since read is const and the logo is added to its options below.
    BatchSetup setup = read.value();
    int pages = 0;
    for (const QString& no : numbers) {
        // A note's datasets are read only when its turn comes, so a failing note stops the batch
        // after the pages before it have already been handed on.
        const auto datasets = DeliveryDatasets(no);
        if (!datasets) return R::failure(datasets.error());
        if (!setup.logoRead) {
            // The logo belongs to the print settings, the same for every note.
            setup.logoRead = true;
            // The first dataset is taken as the print settings, and its first row's Logo field
            // holds the image path. A missing field, an empty table or blank text leaves the logo
            // out.
            const report::Dataset& settings = datasets.value().first();
            const int field = settings.fieldIndex(QStringLiteral("Logo"));
            const QString logo = field < 0 || settings.rows.isEmpty()
                                     ? QString()
                                     : settings.rows.first().value(field).toString().trimmed();
            // An image that cannot be loaded is a null QImage and is not inserted; the batch goes
            // on without a logo.
            const QImage image = logo.isEmpty() ? QImage() : QImage(logo);
            if (!image.isNull()) setup.options.pictures.insert(QStringLiteral("PicLogo"), image);
        }
        const report::PreparedReport prepared =
            report::PrepareReport(setup.tpl, datasets.value(), setup.options);
        // A template that yields no pages for a note fails the whole batch rather than skipping
        // that note.
        if (prepared.pages.isEmpty())
            return R::failure(QStringLiteral("打印模板“%1”没有页面。").arg(templateName));
        // A notice repeated by several notes is kept once, in the order first seen; a null notices
        // pointer drops them all.
        for (const QString& n : prepared.notices) {
            if (notices && !notices->contains(n)) *notices << n;
        }
        for (const report::PreparedPage& p : prepared.pages) {
            // A callback returning false stops the batch, naming the note whose page could not be
            // taken.
            if (!page(p)) return R::failure(QStringLiteral("无法生成送货单“%1”的页面。").arg(no));
            ++pages;
        }
    }
    // The page total over all notes, e.g. three notes of two pages each give 6.
    return pages;
}

// One number gives a title naming just that note; more give the first number and the count, e.g.
// five numbers starting with A1 name A1 and 5.
QString batchTitle(const QStringList& numbers) {
    return numbers.size() == 1
               ? QStringLiteral("送货单 %1").arg(numbers.first())
               : QStringLiteral("送货单 %1 等 %2 张").arg(numbers.first()).arg(numbers.size());
}

// Each PDF page takes the exact paper size in millimetres that the page was laid out on, with zero
// margins, so the writer adds nothing around it.
QPageLayout pageLayout(const report::PreparedPage& page) {
    return QPageLayout(
        QPageSize(page.paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

data::Expected<report::PreparedReport> PrepareDeliveries(const QStringList& deliveryNOs,
                                                         const QString& templateName) {
    // Pages and notices of all notes accumulate here. The callback never refuses a page, so only
    // reading or laying out a note can fail.
    report::PreparedReport all;
    const auto pages = forEachPage(
        deliveryNOs, templateName,
        [&all](const report::PreparedPage& p) {
            all.pages << p;
            return true;
        },
        &all.notices);
    if (!pages) return data::Expected<report::PreparedReport>::failure(pages.error());
    return all;
}

data::Expected<bool> PresentDeliveries(const QStringList& deliveryNOs, const QString& templateName,
                                       PrintMode mode) {
    using R = data::Expected<bool>;
    if (deliveryNOs.isEmpty()) return R::failure(QStringLiteral("没有要打印的送货单。"));
    // A single note goes through the one-note path, with its own title and handling.
    if (deliveryNOs.size() == 1) return PresentDelivery(deliveryNOs.first(), templateName, mode);
    const auto prepared = PrepareDeliveries(deliveryNOs, templateName);
    if (!prepared) return R::failure(prepared.error());
    return PresentPrepared(prepared.value(), batchTitle(deliveryNOs), mode);
}

data::Expected<int> ExportDeliveriesPdf(const QStringList& deliveryNOs, const QString& templateName,
                                        const QString& outPath, QStringList* notices) {
    using R = data::Expected<int>;
    if (deliveryNOs.isEmpty()) return R::failure(QStringLiteral("没有要打印的送货单。"));
    // QSaveFile writes to a temporary file and replaces outPath only on commit; this is what
    // leaves nothing at outPath when the export fails.
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly))
        return R::failure(QStringLiteral("无法写入文件“%1”：%2").arg(outPath, file.errorString()));
    QPdfWriter writer(&file);
    // 600 dots per inch. The painter is scaled below from 96 units per inch, e.g. a factor of
    // 600/96 = 6.25.
    writer.setResolution(600);
    writer.setTitle(batchTitle(deliveryNOs));
    writer.setCreator(QStringLiteral("Tarnex送货单打印软件"));
    QPainter painter;
    const auto pages = forEachPage(
        deliveryNOs, templateName,
        [&](const report::PreparedPage& p) {
            // The layout is set before begin or newPage, so each page opens at its own size.
            writer.setPageLayout(pageLayout(p));
            // The painter starts with the first page, whose size must be set before.
            if (!painter.isActive()) {
                if (!painter.begin(&writer)) return false;
            } else if (!writer.newPage()) {
                return false;
            }
            // save and restore keep the scaling from compounding from page to page.
            painter.save();
            painter.scale(writer.logicalDpiX() / 96.0, writer.logicalDpiY() / 96.0);
            report::RenderPage(painter, p);
            painter.restore();
            return true;
        },
        notices);
    // end is called only when a page was begun. drawn is false when no page was ever drawn or when
    // finishing the PDF failed.
    const bool drawn = painter.isActive() && painter.end();
    if (!pages || !drawn) {
        file.cancelWriting();
        // A failure from the pages keeps its own message; a failure only in finishing the drawing
        // gets the general PDF message.
        return pages ? R::failure(QStringLiteral("无法生成 PDF 文件“%1”。").arg(outPath)) : pages;
    }
    // Only commit moves the finished PDF into place; when it fails, outPath is not replaced.
    if (!file.commit())
        return R::failure(QStringLiteral("无法写入文件“%1”：%2").arg(outPath, file.errorString()));
    return pages;
}

// The checks run in order: the setup error passed in, the template name, the output path, then the
// note list. Each failure prints its message and returns exit code 1; success returns 0.
int RunBatchExportCommand(const QString& setupError, const QString& numbers, const QString& from,
                          const QString& to, const QString& templateName, const QString& outPath) {
    const auto fail = [](const QString& text) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return 1;
    };
    if (!setupError.isEmpty()) return fail(setupError);
    if (templateName.trimmed().isEmpty())
        return fail(QStringLiteral("请给出打印模板名称（--template NAME）。"));
    if (outPath.trimmed().isEmpty()) return fail(QStringLiteral("请给出输出文件（--out FILE）。"));
    // While this sink is installed, failures reported elsewhere print on standard error with
    // carriage returns turned into line breaks. previous is put back before every return that
    // follows.
    const data::FailureSink previous = data::SetFailureSink([](const QString& message) {
        std::fprintf(stderr, "%s\n", QString(message).replace('\r', '\n').toUtf8().constData());
    });
    QStringList list;
    // When either end is given, a date range is used instead of the comma list. Both ends must
    // parse, and the first must not be after the last.
    if (!from.isEmpty() || !to.isEmpty()) {
        const QDate first = QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
        const QDate last = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid() || !last.isValid() || first > last) {
            data::SetFailureSink(previous);
            return fail(QStringLiteral("请用 --from 和 --to 给出日期范围（yyyy-MM-dd）。"));
        }
        // Whole days are covered, from midnight of the first day to 23:59:59 of the last, so the
        // same day for both ends lists that day's notes.
        list = DeliveryNumbersBetween(QDateTime(first, QTime(0, 0, 0)),
                                      QDateTime(last, QTime(23, 59, 59)));
        if (list.isEmpty()) {
            data::SetFailureSink(previous);
            return fail(QStringLiteral("%1 至 %2 没有送货单。").arg(from, to));
        }
    } else {
        // Empty pieces and pieces of only spaces are dropped, and each number is trimmed, so "A1,
        // ,A2," gives A1 and A2.
        for (const QString& n : numbers.split(',', Qt::SkipEmptyParts)) {
            if (!n.trimmed().isEmpty()) list << n.trimmed();
        }
        if (list.isEmpty()) {
            data::SetFailureSink(previous);
            return fail(QStringLiteral("请给出送货单号（--export-pdf NO1,NO2,...）。"));
        }
    }
    QStringList notices;
    const auto written = ExportDeliveriesPdf(list, templateName, outPath, &notices);
    // The sink is restored before the notices print. Notices print even when the export failed,
    // before its error.
    data::SetFailureSink(previous);
    for (const QString& notice : notices) std::fprintf(stderr, "%s\n", notice.toUtf8().constData());
    if (!written) return fail(written.error());
    return 0;
}

}  // namespace delivery
