/*
 * Tests that drive the print-settings form against row ID 1 of tb_PrintSetting, inside the
 * per-test data folder that DataFolderTest provides. Each test seeds or removes that row through
 * the data helpers, shows a TfrmPrintSetting, and then acts on its widgets. StoredRow reads the
 * row back with plain SQL, so the saved values are checked without using the form's own loading
 * code. RecordingUi stands in for dialogs: it records their titles and returns the queued file
 * answers.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include "data/ADOHelper.h"
#include "printsetup/TfrmPrintSetting.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"

using printsetup::TfrmPrintSetting;

namespace {

// Fields in the same order as the columns of StoredRow's SELECT.
struct Row {
    QString logo, title, right, bottom;
};

Row StoredRow() {
    QSqlQuery q;
    EXPECT_TRUE(data::GetQuery(
        q,
        "SELECT Logo, DeliveryTitle, RightRemark, BottomRemark FROM tb_PrintSetting WHERE ID = 1"));
    // With no row 1, every field is an empty string.
    if (!q.next()) return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString()};
}

// A solid 150×40 picture, so the colour of pixel (10, 10) in the preview shows which file it came
// from.
QString Picture(const QString& path, const QColor& color) {
    QImage image(150, 40, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path));
    return path;
}

// ui records dialog titles in dialogs and hands out fileAnswers in order; an empty queue acts as a
// cancelled dialog.
class TfrmPrintSettingTest : public testsupport::DataFolderTest {
protected:
    testsupport::RecordingUi ui;
};

}  // namespace

TEST_F(TfrmPrintSettingTest, ShowsTheStoredRowAndSavesWhatWasTyped) {
    // The bottom remark is stored with CRLF so the test can check that the memo shows it with LF
    // (\n).
    ASSERT_TRUE(data::UpdateRecord(
        "UPDATE tb_PrintSetting SET DeliveryTitle = ?, BottomRemark = ? WHERE ID = 1",
        {QStringLiteral("甲公司"), QStringLiteral("第一行\r\n第二行")}));
    TfrmPrintSetting form;
    form.resize(1366, 768);
    form.show();
    EXPECT_EQ(form.edtRecepitTitle->text(), QStringLiteral("甲公司"));
    EXPECT_EQ(form.mmBottomRemark->toPlainText(), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(form.lblMsg->text(), QStringLiteral("提示:"));

    // Surrounding spaces, apostrophes and trailing blank lines test what save does: it trims the
    // title, keeps the quotes, and drops the empty last lines while storing LF as CRLF.
    form.edtRecepitTitle->setText(QStringLiteral("  O'Brien 商行 "));
    form.edtRightRemark->setText(QStringLiteral("①存根 '白'"));
    form.mmBottomRemark->setPlainText(QStringLiteral("地址\n电话\n传真\n\n"));
    form.edtLogo->setText(QStringLiteral("/no/such/logo.png"));
    QTest::mouseClick(form.btnSave, Qt::LeftButton);
    EXPECT_EQ(form.lblMsg->text(), QStringLiteral("提示: 保存成功！"));

    const Row row = StoredRow();
    EXPECT_EQ(row.title, QStringLiteral("O'Brien 商行"));
    EXPECT_EQ(row.right, QStringLiteral("①存根 '白'"));
    EXPECT_EQ(row.bottom, QStringLiteral("地址\r\n电话\r\n传真"));
    EXPECT_EQ(row.logo, QStringLiteral("/no/such/logo.png"));  // kept although it is missing
    // The typed path also becomes the form's current logo path, not only the stored one.
    EXPECT_EQ(form.currentLogoPath(), QStringLiteral("/no/such/logo.png"));

    // Enter in a field saves as the default button does.
    form.edtRightRemark->setText(QStringLiteral("右侧"));
    QTest::keyClick(form.edtRightRemark, Qt::Key_Return);
    EXPECT_EQ(StoredRow().right, QStringLiteral("右侧"));

    // A new form reloads from the table; three blocks show the stored CRLF text split into three
    // lines with no blank tail.
    TfrmPrintSetting reopened;
    reopened.show();
    EXPECT_EQ(reopened.mmBottomRemark->document()->blockCount(), 3);
    EXPECT_EQ(reopened.edtRecepitTitle->text(), QStringLiteral("O'Brien 商行"));
    EXPECT_TRUE(failures.messages.isEmpty());
}

TEST_F(TfrmPrintSettingTest, PictureDialogChoosesAndCancelRestoresTheCurrentPath) {
    const QString red = Picture(dir() + QStringLiteral("/红.png"), Qt::red);
    ASSERT_TRUE(data::UpdateRecord("UPDATE tb_PrintSetting SET Logo = ? WHERE ID = 1", {red}));
    TfrmPrintSetting form;
    form.show();
    ASSERT_FALSE(form.imgLogo->pixmap().isNull());
    EXPECT_EQ(form.imgLogo->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));

    // Cancelled: whatever was typed gives way to the current path.
    form.edtLogo->setText("typed/by/hand.png");
    // No file answer is queued, so the dialog is cancelled and the edit shows the stored path, not
    // the hand-typed one.
    form.imgSelectLogo->click();
    EXPECT_EQ(form.edtLogo->text(), red);
    ASSERT_EQ(ui.dialogs.size(), 1);
    EXPECT_TRUE(ui.dialogs[0].startsWith(QStringLiteral("选择 Logo 图片|")));

    // Chosen by a click on the preview itself.
    const QString blue = Picture(dir() + "/blue.png", Qt::blue);
    // The answer is padded with spaces; the edit is expected to hold the trimmed path.
    ui.fileAnswers << " " + blue + " ";
    QTest::mouseClick(form.imgLogo, Qt::LeftButton);
    EXPECT_EQ(form.edtLogo->text(), blue);
    EXPECT_EQ(form.imgLogo->pixmap().toImage().pixelColor(10, 10), QColor(Qt::blue));

    // A missing file is shown as a path; the preview keeps its picture.
    ui.fileAnswers << dir() + "/gone.png";
    form.imgSelectLogo->click();
    EXPECT_EQ(form.edtLogo->text(), dir() + "/gone.png");
    EXPECT_EQ(form.imgLogo->pixmap().toImage().pixelColor(10, 10), QColor(Qt::blue));
}

// Save only updates row 1, so with the row deleted it reports failure and the table stays empty.
TEST_F(TfrmPrintSettingTest, WithoutRowOneSavingFailsAndCreatesNothing) {
    ASSERT_TRUE(data::DeleteRecord("DELETE FROM tb_PrintSetting WHERE ID = 1"));
    TfrmPrintSetting form;
    form.show();
    // The sample texts stay when there is nothing to load.
    EXPECT_EQ(form.edtRightRemark->text(), QStringLiteral("①存根(白)  ②客户(红)  ③回单(黄)"));
    EXPECT_TRUE(form.mmBottomRemark->toPlainText().endsWith(
        QStringLiteral("(下方备注可通过按钮[打印收据]->[打印设置]窗口进行设置)")));
    form.btnSave->click();
    EXPECT_EQ(form.lblMsg->text(), QStringLiteral("提示: 保存失败！"));
    QSqlQuery q;
    ASSERT_TRUE(data::GetQuery(q, "SELECT count(*) FROM tb_PrintSetting"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}
