#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include "ReportFixtures.h"
#include "report/Fr3File.h"
#include "report/PreviewWindow.h"
#include "report/ReportLayout.h"
#include "support/RecordingUi.h"

using namespace report;

namespace {

PreparedReport ThreePages() {
    const auto tpl = ParseTemplate(reporttest::ReferenceTemplateXml(15).toUtf8());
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
    EXPECT_FALSE(prior->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("第 1 / 3 页"));
    next->click();
    next->click();
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("第 3 / 3 页"));
    w.showPage(99);
    EXPECT_EQ(w.currentPage(), 2);
    w.setZoom(2.0);
    EXPECT_DOUBLE_EQ(w.zoom(), 2.0);
    w.setZoom(100);
    EXPECT_DOUBLE_EQ(w.zoom(), 4.0);
}

TEST(PreviewWindowTest, ExportsPdfToTheChosenFileAndDoesNothingWhenCancelled) {
    QTemporaryDir dir;
    testsupport::RecordingUi ui;
    PreviewWindow w(ThreePages(), "SH9");
    auto* pdf = w.findChild<QToolButton*>("btnExportPdf");
    ASSERT_TRUE(pdf);
    pdf->click();  // cancelled: no answer queued
    EXPECT_TRUE(ui.messages.isEmpty());
    const QString out = dir.filePath(QStringLiteral("送货单.pdf"));
    ui.fileAnswers << out;
    pdf->click();
    EXPECT_GT(QFileInfo(out).size(), 1000);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].kind, ui::MessageKind::Info);
    ui.fileAnswers << dir.filePath("missing/folder/x.pdf");
    pdf->click();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].kind, ui::MessageKind::Error);
}
