/*
 * Checks how a prepared report comes out as a PDF file, as printer output and as a page image.
 * TwoPages builds a template whose master data band starts a new page, so two data rows give two
 * pages. PageSizes reads each page's size with the external pdfinfo tool and converts it to
 * millimetres. ExpectPaper then compares those sizes with the template's paper. The PDF test skips
 * itself when pdfinfo is not on the path. An empty report must produce no file.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "report/Fr3File.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"

using namespace report;

namespace {

// The paper size fills the %1 and %2 placeholders. The title band draws a 100 x 40 box framed on
// all sides, 2 wide. The master band's StartNewPage puts each data row on a page of its own.
PreparedReport TwoPages(double widthMm, double heightMm) {
    const auto tpl = ParseTemplate(QStringLiteral(R"(<TfrxReport>
  <TfrxReportPage PaperWidth="%1" PaperHeight="%2" LeftMargin="10" TopMargin="10">
    <TfrxReportTitle Height="40" StartNewPage="False"><TfrxMemoView Name="Box" Left="0" Top="0" Width="100" Height="40" Frame.Typ="15" Frame.Width="2"/></TfrxReportTitle>
    <TfrxMasterData Top="100" Height="20" DataSetName="d" StartNewPage="True"><TfrxMemoView Width="100" Height="20" Text="row"/></TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)")
                                       .arg(widthMm)
                                       .arg(heightMm)
                                       .toUtf8());
    EXPECT_TRUE(tpl.ok());
    // Dataset "d" has one column "x" and two rows, which with StartNewPage gives the two pages
    // that callers assert.
    return PrepareReport(tpl.value(), {Dataset{"d", {"x"}, {{1}, {2}}}});
}

// Page sizes in mm of every page, via pdfinfo.
QList<QSizeF> PageSizes(const QString& pdf) {
    QProcess p;
    // "-f 1 -l 9" asks for page sizes of pages 1 to 9, so at most nine sizes come back. A failed
    // run yields an empty list, and ExpectPaper's count check then fails.
    p.start(QStandardPaths::findExecutable("pdfinfo"), {"-f", "1", "-l", "9", pdf});
    p.waitForFinished(30000);
    QList<QSizeF> sizes;
    const QRegularExpression re(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        // Converts points to millimetres at 72 points per inch and 25.4 mm per inch. For example,
        // 595 pts / 72 * 25.4 ≈ 209.9 mm for A4 width.
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) / 72 * 25.4;
    }
    return sizes;
}

// PDF pages are sized in whole points, so a size may differ by up to half a point.
void ExpectPaper(const QList<QSizeF>& sizes, double w, double h) {
    ASSERT_EQ(sizes.size(), 2);
    for (const QSizeF& s : sizes) {
        // 0.18 mm covers half a point: 0.5 / 72 * 25.4 ≈ 0.176 mm.
        EXPECT_NEAR(s.width(), w, 0.18);
        EXPECT_NEAR(s.height(), h, 0.18);
    }
}

}  // namespace

// PDF files and the printer get the template's paper, unscaled, on every page.
TEST(ReportRendererTest, PdfAndPrinterUseTheTemplatePaperSize) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "no pdfinfo";
    QTemporaryDir dir;
    const struct { double w, h; } papers[] = {{241, 93.1}, {241, 139.7}, {210, 297}};
    for (const auto& paper : papers) {
        const PreparedReport r = TwoPages(paper.w, paper.h);
        ASSERT_EQ(r.pages.size(), 2);
        // The same file name is reused for each paper size, so each pass overwrites the previous
        // PDF.
        const QString pdf = dir.filePath("w.pdf");
        ASSERT_TRUE(WritePdf(r, pdf).ok());
        ExpectPaper(PageSizes(pdf), paper.w, paper.h);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("p.pdf"));
        // Full-page mode puts the painter's origin at the paper corner, so no printer margins are
        // added to the template's own margins.
        printer.setFullPage(true);
        ASSERT_TRUE(RenderToPagedDevice(printer, r));
        ExpectPaper(PageSizes(dir.filePath("p.pdf")), paper.w, paper.h);
    }
}

TEST(ReportRendererTest, ImagesPlaceObjectsAtTheirPagePosition) {
    const PreparedReport r = TwoPages(100, 100);
    const QImage image = RenderPageImage(r.pages[0], 96);
    // 100 mm at 96 dpi is 100 / 25.4 * 96 ≈ 377.95, which rounds to 378 px.
    EXPECT_EQ(image.size(), QSize(378, 378));
    // The framed box starts 10 mm (37.8 px) from the corner and is 100 x 40 px.
    const int left = qRound(10 * kPxPerMm), top = qRound(10 * kPxPerMm);
    // A lightness below 100 marks a dark frame pixel on the left edge, the right edge (left + 100)
    // and the bottom edge (top + 40). The box's centre and a point 5 px left of it must stay
    // white.
    EXPECT_LT(image.pixelColor(left, top + 20).lightness(), 100);
    EXPECT_LT(image.pixelColor(left + 100, top + 20).lightness(), 100);
    EXPECT_LT(image.pixelColor(left + 50, top + 40).lightness(), 100);
    EXPECT_EQ(image.pixelColor(left + 50, top + 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(left - 5, top + 20), QColor(Qt::white));
}

TEST(ReportRendererTest, AnEmptyReportIsNotWritten) {
    QTemporaryDir dir;
    // A default PreparedReport has no pages; WritePdf must fail and leave nothing on disk.
    const auto r = WritePdf(PreparedReport{}, dir.filePath("e.pdf"));
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("e.pdf")));
}
