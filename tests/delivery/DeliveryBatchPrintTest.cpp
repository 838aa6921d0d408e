/*
 * Exports several delivery notes into one PDF and checks it with the pdfinfo, pdffonts and
 * pdftotext command-line tools. SetUp stores three notes, one long enough to span pages, and skips
 * the tests when pdfinfo is not installed. Expected page counts come from PrepareDelivery per
 * note, so the batch output is compared with what single notes produce. The command test drives
 * RunBatchExportCommand with note numbers or a day range and expects a non-zero result for bad
 * input.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "delivery/DeliveryBatchPrint.h"
#include "delivery/DeliveryPrinting.h"
#include "support/TestSupport.h"

namespace {

const QString kTemplate = QStringLiteral("二等分（自适应行数）");

// Stores a header and `lines` detail rows of price 10 and quantity 1, so TotalMoney is lines *
// 10.0, e.g. 30 lines give 300.
void insertNote(const QString& no, int lines, const QDate& day) {
    ASSERT_TRUE(data::InsertRecord(
        "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney,"
        " TotalMoneyBig, CreateRealName) values (?, ?, ?, ?, ?, ?)",
        {no, data::DateTimeParam(QDateTime(day, QTime(9, 30))), QStringLiteral("华南五金"),
         lines * 10.0, QStringLiteral("壹拾元整"), QStringLiteral("王五")}));
    for (int i = 1; i <= lines; ++i) {
        ASSERT_TRUE(data::InsertRecord(
            "insert into tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit, Price, Num,"
            " SubTotal) values (?, ?, ?, ?, 10, 1, 10)",
            {i, no, QStringLiteral("螺栓M%1").arg(i), QStringLiteral("个")}));
    }
}

// Returns only standard output; waitForFinished uses Qt's default 30-second limit, and a missing
// tool gives an empty string.
QString run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& path) {
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {path}));
    // -1 when the output has no "Pages:" line, e.g. when the tool fails, so the comparison fails
    // instead of matching.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Rows of pdffonts' table: one per font embedded in the file.
int pdfFonts(const QString& path) {
    // Minus 2 drops the header line and the dashed rule above the rows.
    return run("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).size() - 2;
}

class DeliveryBatchPrintTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        testsupport::DataFolderTest::SetUp();
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
            GTEST_SKIP() << "poppler-utils is not installed";
        insertNote("SH1", 2, QDate(2026, 3, 4));
        // The other two notes share a day, which the date-range command test relies on.
        insertNote("SH2", 30, QDate(2026, 3, 5));  // runs over more than one page
        insertNote("SH3", 1, QDate(2026, 3, 5));
    }
};

TEST_F(DeliveryBatchPrintTest, OnePdfHoldsEveryNotesPagesWithFontsEmbeddedOnce) {
    const QStringList numbers{"SH1", "SH2", "SH3"};
    int expectedPages = 0;
    for (const QString& no : numbers) {
        const auto one = delivery::PrepareDelivery(no, kTemplate);
        ASSERT_TRUE(one.ok()) << one.error().toStdString();
        expectedPages += one.value().pages.size();
    }
    // Three notes each take at least one page, so more than 3 proves at least one note ran over a
    // page.
    ASSERT_GT(expectedPages, 3);
    const QString single = dir() + "/one.pdf";
    ASSERT_TRUE(delivery::ExportDeliveryPdf("SH1", kTemplate, single).ok());

    const QString out = dir() + "/all.pdf";
    const auto written = delivery::ExportDeliveriesPdf(numbers, kTemplate, out);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(written.value(), expectedPages);
    EXPECT_EQ(pdfPages(out), expectedPages);
    // The batch file has as many font rows as a single-note file, so fonts are not embedded again
    // for each note.
    EXPECT_EQ(pdfFonts(out), pdfFonts(single));
    const QString text = run("pdftotext", {out, "-"});
    for (const QString& no : numbers) EXPECT_TRUE(text.contains(no)) << no.toStdString();
    EXPECT_LT(text.indexOf("SH1"), text.indexOf("SH2"));  // in the order asked for

    const auto prepared = delivery::PrepareDeliveries(numbers, kTemplate);
    ASSERT_TRUE(prepared.ok());
    // PrepareDeliveries yields the same pages as the notes prepared one by one.
    EXPECT_EQ(prepared.value().pages.size(), expectedPages);
}

TEST_F(DeliveryBatchPrintTest, AMissingNoteIsNamedAndNoFileIsLeft) {
    const QString out = dir() + "/all.pdf";
    const auto written = delivery::ExportDeliveriesPdf({"SH1", "NOPE", "SH3"}, kTemplate, out);
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().contains("NOPE"));
    // The export fails before writing, so no partial PDF is left behind.
    EXPECT_FALSE(QFileInfo::exists(out));
    // An empty list of numbers is refused.
    EXPECT_FALSE(delivery::ExportDeliveriesPdf({}, kTemplate, out).ok());
}

TEST_F(DeliveryBatchPrintTest, CommandTakesNumbersOrADateRange) {
    const QString out = dir() + "/cmd.pdf";
    // Numbers are separated by commas, with spaces around them allowed; SH1 and SH3 fit one page
    // each, hence 2.
    EXPECT_EQ(delivery::RunBatchExportCommand({}, "SH1, SH3", {}, {}, kTemplate, out), 0);
    EXPECT_EQ(pdfPages(out), 2);
    // The days are whole days: both notes of 5 March, not the one of the 4th.
    EXPECT_EQ(delivery::RunBatchExportCommand({}, {}, "2026-03-05", "2026-03-05", kTemplate, out),
              0);
    const QString text = run("pdftotext", {out, "-"});
    EXPECT_TRUE(text.contains("SH2") && text.contains("SH3"));
    EXPECT_FALSE(text.contains("SH1"));
    const struct {
        QString numbers, from, to, tpl;
    } bad[] = {{{}, "2026-03-06", "2026-03-05", kTemplate},  // range backwards
               {{}, "2026-3-5", "2026-03-05", kTemplate},    // not yyyy-MM-dd
               {{}, "2027-01-01", "2027-01-31", kTemplate},  // no notes
               {",", {}, {}, kTemplate},
               {"SH1,SH3", {}, {}, QStringLiteral("不存在")}};
    for (const auto& b : bad) {
        EXPECT_NE(delivery::RunBatchExportCommand({}, b.numbers, b.from, b.to, b.tpl, out), 0)
            << b.numbers.toStdString() << b.from.toStdString();
    }
}

}  // namespace
