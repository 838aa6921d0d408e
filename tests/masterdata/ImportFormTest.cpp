/*
 * Tests the batch import window TfrmImport: its starting texts, choosing a workbook through the
 * recording ui and opening the data folder. It also covers importing customers and products from
 * generated .xlsx files, reloading list windows held in ui::Slots, the locked buttons during an
 * import, cancelling, and a bad file. An import runs inside the click call while still processing
 * events, so checks made during it come from timers. TearDown empties both slots, because the
 * import test leaves windows there.
 */
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include "../office/WorkbookFixtures.h"
#include "FormTestSupport.h"
#include "data/DataPaths.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/Import.h"
#include "masterdata/TfrmCustomer.h"
#include "masterdata/TfrmImport.h"
#include "masterdata/TfrmProduct.h"
#include "ui/Session.h"

using namespace mdtest;
using masterdata::ImportKind;
using masterdata::TfrmImport;

namespace {

class ImportFormTest : public FormTest<TfrmImport> {
protected:
    // Joins lblSuccessCount, lblFailCount and lblRepeatCount, as in 3/0/0.
    QString counters() {
        return child<QLabel>(form.get(), "lblSuccessCount")->text() + "/" +
               child<QLabel>(form.get(), "lblFailCount")->text() + "/" +
               child<QLabel>(form.get(), "lblRepeatCount")->text();
    }
    // Writes a title row from ImportColumnTitles, then rows customers named 客户1, 客户2 and so on in
    // the second column with the other cells empty. Returns the file's path in the test folder.
    QString workbook(int rows, const QString& name = "customers.xlsx") {
        QList<QStringList> content = {masterdata::ImportColumnTitles(ImportKind::Customers)};
        for (int i = 1; i <= rows; ++i)
            content << QStringList{"", "客户" + QString::number(i), "", "", ""};
        const QString p = dir() + "/" + name;
        EXPECT_TRUE(fixtures::WriteXlsxRows(p, content));
        return p;
    }
    QLineEdit* customerPath() { return child<QLineEdit>(form.get(), "edtCustomerExcel"); }
    void TearDown() override {
        ui::Slots().frmCustomer = nullptr;
        ui::Slots().frmProduct = nullptr;
        FormTest::TearDown();
    }
};

// Both paths name the template files in the data folder with native separators, and the customer
// template exists. The progress panel starts hidden.
TEST_F(ImportFormTest, StartsWithTheTemplatesAndTheSpecifiedTexts) {
    show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("批量导入"));
    EXPECT_EQ(
        customerPath()->text(),
        QDir::toNativeSeparators(data::DataFilePath(QStringLiteral("导入客户信息模板.xlsx"))));
    EXPECT_EQ(
        child<QLineEdit>(form.get(), "edtProductExcel")->text(),
        QDir::toNativeSeparators(data::DataFilePath(QStringLiteral("导入产品信息模板.xlsx"))));
    EXPECT_TRUE(QFileInfo::exists(customerPath()->text()));
    EXPECT_EQ(counters(), "0/0/0");
    EXPECT_EQ(child<QGroupBox>(form.get(), "grp1")->title(), QStringLiteral("导入客户信息 "));
    EXPECT_EQ(child<QLabel>(form.get(), "lbl6")->text(),
              QStringLiteral("Excel 列从左至右顺序为：助记码、产品名称、单位、单价、备注"));
    EXPECT_EQ(child<QToolButton>(form.get(), "imgSelectProductExcel")->toolTip(),
              QStringLiteral("选择产品信息 Excel"));
    EXPECT_FALSE(child<QWidget>(form.get(), "pnlProgress")->isVisible());
}

// The dialog offers .xls first; cancel keeps the path, a choice goes in trimmed.
TEST_F(ImportFormTest, ChoosingAWorkbook) {
    show();
    const QString before = customerPath()->text();
    // With no answer queued the dialog returns nothing, and exactly one dialog is recorded with
    // its caption and filters.
    QTest::mouseClick(child<QToolButton>(form.get(), "imgSelectCustomerExcel"), Qt::LeftButton);
    EXPECT_EQ(customerPath()->text(), before);
    ASSERT_EQ(ui.dialogs.size(), 1);
    EXPECT_EQ(ui.dialogs[0],
              QStringLiteral("选择客户信息 Excel|Excel 2003 (*.xls);;Excel 2007-2010 (*.xlsx)"));
    // This answer is queued for the next dialog, spaces included.
    ui.fileAnswers << "  /home/用户/客户.xls ";
    QTest::mouseClick(child<QToolButton>(form.get(), "imgSelectCustomerExcel"), Qt::LeftButton);
    EXPECT_EQ(customerPath()->text(), QStringLiteral("/home/用户/客户.xls"));
}

// The first click opens the data folder. With the data directory pointed at a folder that does not
// exist, the second click opens nothing, and the directory is set back right after.
TEST_F(ImportFormTest, OpenFolderOnlyWhenItExists) {
    show();
    click(form.get(), "btnOpenFolder");
    EXPECT_EQ(ui.openedFolders, QStringList{data::DataDir()});
    const QString kept = data::DataDir();
    data::SetDataDir(dir() + "/gone");
    click(form.get(), "btnOpenFolder");
    data::SetDataDir(kept);
    EXPECT_EQ(ui.openedFolders.size(), 1);
}

// The import fills the customer slot with a hidden list window that shows the new rows
// the first time it is opened; a window already in the slot is reloaded.
TEST_F(ImportFormTest, ImportReloadsTheWindowInTheSlot) {
    // With the slot empty, importing three customers creates a hidden TfrmCustomer already holding
    // 3 rows. For products, a shown window with 0 rows is put in the slot, and the one-row import
    // reloads it to 1.
    show();
    ASSERT_TRUE(ui::Slots().frmCustomer.isNull());
    customerPath()->setText(workbook(3));
    click(form.get(), "btnImportCustomer");
    EXPECT_EQ(counters(), "3/0/0");
    auto* created = qobject_cast<masterdata::TfrmCustomer*>(ui::Slots().frmCustomer.data());
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->isVisible());
    EXPECT_EQ(rows(created), 3);

    auto listed = std::make_unique<masterdata::TfrmProduct>();
    listed->show();
    ui::Slots().frmProduct = listed.get();
    ASSERT_EQ(rows(listed.get()), 0);
    const QString products = dir() + "/p.xlsx";
    // The first row is the title row, so only 螺丝 is counted.
    ASSERT_TRUE(fixtures::WriteXlsxRows(products, {{"t"}, {"", "螺丝", "", "2", ""}}));
    child<QLineEdit>(form.get(), "edtProductExcel")->setText(products);
    click(form.get(), "btnImportProduct");
    EXPECT_EQ(counters(), "1/0/0");
    EXPECT_EQ(rows(listed.get()), 1);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// While a file is read both import buttons are off; a second click starts nothing.
TEST_F(ImportFormTest, ButtonsAreOffWhileAnImportRuns) {
    // The zero-delay timer fires while the click is still importing 2000 rows, and checked being
    // true after the click proves it. The product click made at that moment must store nothing,
    // and the customer button comes back once the import ends.
    show();
    customerPath()->setText(workbook(2000));
    bool checked = false;
    QTimer::singleShot(0, form.get(), [&] {
        checked = true;
        EXPECT_TRUE(form->isImporting());
        EXPECT_FALSE(child<QPushButton>(form.get(), "btnImportCustomer")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(form.get(), "btnImportProduct")->isEnabled());
        EXPECT_TRUE(child<QWidget>(form.get(), "pnlProgress")->isVisible());
        click(form.get(), "btnImportProduct");
    });
    click(form.get(), "btnImportCustomer");
    EXPECT_TRUE(checked);
    EXPECT_EQ(counters(), "2000/0/0");
    EXPECT_TRUE(child<QPushButton>(form.get(), "btnImportCustomer")->isEnabled());
    EXPECT_EQ(query("select count(*) from tb_Product")[0][0], "0");
}

// 取消 during the rows stops after the current row; what is counted is what is stored.
TEST_F(ImportFormTest, CancelDuringTheRows) {
    // A 1 ms poll waits until the bar has a range and some progress, meaning rows are being
    // written, and then clicks 取消 once. The saved count must lie strictly between 0 and 20000 and
    // match tb_Customer.
    show();
    customerPath()->setText(workbook(20000));
    auto* bar = child<QProgressBar>(form.get(), "pbImport");
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (bar->maximum() > 1 && bar->value() > 0) {
            poll.stop();
            click(form.get(), "btnCancel");
        }
    });
    poll.start();
    click(form.get(), "btnImportCustomer");
    const int saved = child<QLabel>(form.get(), "lblSuccessCount")->text().toInt();
    EXPECT_GT(saved, 0);
    EXPECT_LT(saved, 20000);
    EXPECT_EQ(query("select count(*) from tb_Customer")[0][0], QString::number(saved));
    EXPECT_TRUE(child<QLabel>(form.get(), "lblProgress")->text().startsWith("已取消"));
}

// A bad file: one message naming it, counters at 0, nothing stored, buttons back on.
TEST_F(ImportFormTest, BadFileShowsOneMessage) {
    show();
    // This text file is given an .xlsx name but cannot be read as a workbook.
    const QString bad = dir() + "/坏文件.xlsx";
    fixtures::WriteFile(bad, "not a workbook");
    customerPath()->setText(bad);
    click(form.get(), "btnImportCustomer");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("坏文件.xlsx")));
    EXPECT_EQ(counters(), "0/0/0");
    EXPECT_EQ(query("select count(*) from tb_Customer")[0][0], "0");
    EXPECT_TRUE(child<QPushButton>(form.get(), "btnImportCustomer")->isEnabled());
}

}  // namespace
