/*
 * Tests the report preview window and the print dialog against one prepared three-page report. The
 * tests cover page navigation and zoom limits, PDF export through a recording UI that supplies
 * queued file answers and captures messages, and the print dialog's paper size and cancel result.
 * They also check that zoom modes follow the window size and are saved to config, and that notices
 * appear in the preview.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "ReportFixtures.h"
#include "data/IniHelper.h"
#include "report/Fr3File.h"
#include "report/PreviewWindow.h"
#include "report/ReportLayout.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"

using namespace report;

namespace {

// Builds one main record plus 40 detail rows, which the first test relies on to produce exactly
// three pages.
PreparedReport ThreePages() {
    const auto tpl = ParseTemplate(reporttest::ReferenceTemplateXml(15).toUtf8());
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a void function; a parse failure
    // is recorded and value() is still used.
    EXPECT_TRUE(tpl.ok());
    Dataset main{"frxDsMain", {"DeliveryNO", "TotalMoney"}, {{QStringLiteral("SH9"), 1.0}}};
    return PrepareReport(tpl.value(), {main, reporttest::DetailRows(40)});
}

}  // namespace

TEST(PreviewWindowTest, NavigatesPagesAndZooms) {
    PreviewWindow w(ThreePages(), "SH9");
    ASSERT_EQ(w.pageCount(), 3);
    auto* next = w.findChild<QToolButton*>("btnNextPage");
    auto* prior = w.findChild<QToolButton*>("btnPriorPage");
    auto* label = w.findChild<QLabel*>("lblPage");
    ASSERT_TRUE(next && prior && label);
    // Pages are zero-based internally and the window opens on index 0, so there is no prior page.
    EXPECT_FALSE(prior->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("第 1 / 3 页"));
    next->click();
    next->click();
    // Two clicks from index 0 reach index 2, the last page, while the label counts from 1 and
    // shows 3 / 3.
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("第 3 / 3 页"));
    // An out-of-range page index leaves the current page unchanged.
    w.showPage(99);
    EXPECT_EQ(w.currentPage(), 2);
    w.setZoom(2.0);
    EXPECT_DOUBLE_EQ(w.zoom(), 2.0);
    // Zoom is clamped, so asking for 100 gives the upper bound of 4.0.
    w.setZoom(100);
    EXPECT_DOUBLE_EQ(w.zoom(), 4.0);
}

TEST(PreviewWindowTest, ExportsPdfToTheChosenFileAndDoesNothingWhenCancelled) {
    QTemporaryDir dir;
    testsupport::RecordingUi ui;
    PreviewWindow w(ThreePages(), "SH9");
    auto* pdf = w.findChild<QToolButton*>("btnExportPdf");
    ASSERT_TRUE(pdf);
    // With no file answer queued, the recording UI behaves like a cancelled save dialog, so no
    // message is shown.
    pdf->click();  // cancelled: no answer queued
    EXPECT_TRUE(ui.messages.isEmpty());
    const QString out = dir.filePath(QStringLiteral("送货单.pdf"));
    ui.fileAnswers << out;
    pdf->click();
    // More than 1000 bytes shows that a real PDF was written, not an empty file.
    EXPECT_GT(QFileInfo(out).size(), 1000);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].kind, ui::MessageKind::Info);
    // The folder does not exist, so the write fails and an Error message is expected instead of
    // Info.
    ui.fileAnswers << dir.filePath("missing/folder/x.pdf");
    pdf->click();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].kind, ui::MessageKind::Error);
}

// Printing comes from the printing module: its dialog asks for the printer with the page set to
// the template's paper; cancelling prints nothing and is no error.
TEST(PreviewWindowTest, ThePrintDialogShowsTheTemplatesPaperAndCancelPrintsNothing) {
    const PreparedReport report = ThreePages();
    ASSERT_FALSE(report.pages.isEmpty());
    QString title;
    QSizeF paper;
    // A zero-delay timer fires once the modal dialog's event loop runs; it records the dialog's
    // state and rejects it so PrintWithDialog returns.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        paper = dialog->printer()->pageLayout().pageSize().size(QPageSize::Millimeter);
        dialog->reject();
    });
    const auto printed = PrintWithDialog(report, "SH9");
    // The outer result carries failures; the inner bool false means cancelled, which is not an
    // error.
    ASSERT_TRUE(printed) << printed.error().toStdString();
    EXPECT_FALSE(*printed);
    EXPECT_EQ(title, QStringLiteral("打印"));
    EXPECT_NEAR(paper.width(), report.pages.first().paperMm.width(), 0.1);
    EXPECT_NEAR(paper.height(), report.pages.first().paperMm.height(), 0.1);
}

class PreviewZoomTest : public testsupport::DataFolderTest {};

// The preview fills the screen, fits the page width or the whole page as the window sizes,
// and opens with the zoom the user chose last.
TEST_F(PreviewZoomTest, FitsTheScreenAndRemembersTheZoom) {
    {
        PreviewWindow w(ThreePages(), "SH9");
        EXPECT_EQ(w.zoomMode(), PreviewWindow::ZoomMode::PageWidth);
        // Passing nullptr places the window on the primary screen, as the geometry check confirms.
        w.placeOnScreen(nullptr);
        EXPECT_EQ(w.geometry().size(),
                  QGuiApplication::primaryScreen()->availableGeometry().size());
        w.resize(1366, 768);
        w.show();
        const QSizeF page = w.findChild<QScrollArea*>()->widget()->size();
        EXPECT_GT(page.width(), 1200);  // the page's width fills the window
        w.fitPage();
        EXPECT_LE(w.findChild<QScrollArea*>()->widget()->height(),
                  w.findChild<QScrollArea*>()->height());
    }
    // The zoom mode is saved when the window is destroyed, so whole-page mode reads back as
    // "page".
    EXPECT_EQ(data::ReadConfigString("Main", kPreviewZoomKey, ""), "page");
    {
        PreviewWindow w(ThreePages(), "SH9");
        EXPECT_EQ(w.zoomMode(), PreviewWindow::ZoomMode::WholePage);
        w.resize(1920, 1080);
        w.show();
        const double whole = w.zoom();
        w.resize(1366, 768);
        // In whole-page mode the zoom is recomputed on resize, so a smaller window gives a smaller
        // zoom.
        EXPECT_LT(w.zoom(), whole);  // follows the window
        w.setZoom(1.5);
    }
    // A fixed zoom of 1.5 is stored as the percentage "150" and restored as Fixed mode.
    EXPECT_EQ(data::ReadConfigString("Main", kPreviewZoomKey, ""), "150");
    PreviewWindow w(ThreePages(), "SH9");
    EXPECT_EQ(w.zoomMode(), PreviewWindow::ZoomMode::Fixed);
    EXPECT_DOUBLE_EQ(w.zoom(), 1.5);
}

TEST(PreviewWindowTest, ShowsWhatThePrintLeavesOut) {
    PreparedReport r = ThreePages();
    PreviewWindow plain(r, "SH9");
    // isVisibleTo is used because the window is never shown; with no notices the label stays
    // hidden.
    EXPECT_FALSE(plain.findChild<QLabel*>("lblNotices")->isVisibleTo(&plain));
    r.notices << QStringLiteral("模板中的图表对象 Chart1 未打印");
    PreviewWindow w(r, "SH9");
    auto* label = w.findChild<QLabel*>("lblNotices");
    EXPECT_TRUE(label->isVisibleTo(&w));
    EXPECT_TRUE(label->text().contains(QStringLiteral("图表对象 Chart1")));
}
