/*
 * Checks the helpers that fill combo boxes, list grids and table views from the database and from
 * files in a folder. Each test inserts rows, calls a binder, then compares the items, the current
 * index and the shown text, while failures.messages collects the failures the binders report. The
 * last test binds thousands of customers. It uses QTRY_COMPARE, which runs the event loop, to wait
 * for the rows that are added after the first call returns.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "FormTestSupport.h"
#include "data/ADOHelper.h"
#include "data/Database.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/MasterDataBinders.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/UserStore.h"
#include "ui/ListGrid.h"
#include "ui/WidgetBinders.h"

using namespace masterdata;

namespace {

using BindersTest = testsupport::DataFolderTest;

// Every item's text in list order, so a whole list can be compared in one assertion whatever item
// is current.
QStringList items(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
    return out;
}

// 乙 goes in before A'b and comes out first, so table order is kept rather than sorted. The
// editable box starts with the text old, and after binding nothing is selected and the edit text
// is empty.
TEST_F(BindersTest, ChoiceListsComeInTheirTableOrderWithNothingSelected) {
    ASSERT_TRUE(InsertCustomer("", QStringLiteral("乙"), "x", "1", "a"));
    ASSERT_TRUE(InsertCustomer("", "A'b", "x", "1", "a"));
    ASSERT_TRUE(InsertName(kRemarkTable, QStringLiteral("易碎")));
    // An inactive user, still expected in the list below. 系统管理员 is not inserted here, so it is
    // already in tb_User when the test starts.
    ASSERT_TRUE(InsertUser({"off", QStringLiteral("停用者"), "", kOrdinaryUser, kInactive}));

    QComboBox customers, remarks, makers;
    customers.setEditable(true);
    customers.setEditText("old");
    BindCustomerCombo(&customers);
    EXPECT_EQ(items(customers), (QStringList{QStringLiteral("乙"), "A'b"}));
    EXPECT_EQ(customers.currentIndex(), -1);
    EXPECT_EQ(customers.currentText(), "");
    BindNameCombo(kRemarkTable, &remarks);
    EXPECT_EQ(items(remarks), QStringList{QStringLiteral("易碎")});
    EXPECT_EQ(remarks.currentIndex(), -1);
    // Disabled accounts too, and always "未登录" last.
    BindUserRealNameCombo(&makers);
    EXPECT_EQ(items(makers), (QStringList{QStringLiteral("系统管理员"), QStringLiteral("停用者"),
                                          QStringLiteral("未登录")}));
    EXPECT_EQ(makers.currentIndex(), -1);
}

// BindComboBox1 returns the row count, replaces the old items and makes row 0 current if there is
// one. An empty result gives 0, index -1 and no failure. A query on a missing table also gives 0
// but records one failure.
TEST_F(BindersTest, BindComboBox1SelectsFirstRowOrNothing) {
    QComboBox combo;
    combo.addItem("stale");
    EXPECT_EQ(ui::BindComboBox1(&combo, "select UserName, RealName from tb_User", {}, "RealName"),
              1);
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("系统管理员")});
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(
        ui::BindComboBox1(&combo, "select Name from tb_Remark where Name = ?", {"none"}, "Name"),
        0);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(failures.messages.isEmpty());
    EXPECT_EQ(ui::BindComboBox1(&combo, "select Name from tb_Nothing", {}, "Name"), 0);
    EXPECT_EQ(failures.messages.size(), 1);
}

// Each case resets to index 0 first, so a match only shows if the call moves the selection. With
// no match the index becomes -1, and only the editable box keeps the text in its edit field.
TEST(SetComboBoxItemIndexTest, SelectsFirstExactMatchOrShowsTheText) {
    QComboBox editable, fixed;
    editable.setEditable(true);
    for (QComboBox* c : {&editable, &fixed}) c->addItems({"a", "B", "b", "b"});
    const struct {
        QComboBox* combo;
        const char* text;
        int index;
        const char* shown;
    } cases[] = {{&editable, "b", 2, "b"},   // the first of two equal items
                 {&editable, "A", -1, "A"},  // letter case counts; the text is shown
                 {&editable, "", -1, ""},
                 {&fixed, "B", 1, "B"},
                 {&fixed, "zz", -1, ""}};
    for (const auto& c : cases) {
        c.combo->setCurrentIndex(0);
        ui::SetComboBoxItemIndex(c.combo, c.text);
        EXPECT_EQ(c.combo->currentIndex(), c.index) << c.text;
        EXPECT_EQ(c.combo->currentText(), c.shown) << c.text;
    }
}

// The folder holds a directory d.fr3 and the files B.FR3, c.txt, a.fr3 and x.fr3y.fr3. Only the
// last two count, listed as a and xy.fr3. Column 0 carries running numbers, and the names are
// sorted before comparing because the listing order is not asserted.
TEST_F(BindersTest, FileListsNumberTheRowsAndEmptyTheTargetFirst) {
    QDir folder(dir());
    ASSERT_TRUE(folder.mkpath("t/d.fr3"));
    for (const char* name : {"a.fr3", "B.FR3", "c.txt", "x.fr3y.fr3"}) {
        QFile f(folder.filePath(QString("t/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ui::ListGridModel grid({QStringLiteral("模板名称")}, false);
    EXPECT_EQ(ui::ListFilesToGrid(folder.filePath("t"), &grid, true, ".fr3"), 2);
    QStringList shown;
    for (int r = 0; r < grid.rowCount(); ++r) {
        EXPECT_EQ(grid.cellText(r, 0), QString::number(r + 1));
        shown << grid.cellText(r, 1);
    }
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"a", "xy.fr3"}));
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("模板名称"));

    QComboBox combo;
    combo.addItem("stale");
    // A missing folder still empties both targets: the stale combo item and the two grid rows are
    // gone although 0 files are found.
    EXPECT_EQ(ui::ListFilesToComboBox(folder.filePath("missing"), &combo, true, ".fr3"), 0);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(ui::ListFilesToGrid(folder.filePath("missing"), &grid, true, ".fr3"), 0);
    EXPECT_EQ(grid.rowCount(), 0);
}

// Two titles give four columns: the running number, the row id, then X and Y. The row appended
// with id 42 shows 42 in column 1, and numbering starts at 1, so row 1 shows 2.
TEST(ListGridModelTest, RunningNumbersHiddenIdAndAlignment) {
    ui::ListGridModel model({"X", "Y"});
    data::RowTable rows(2);
    rows.append(42, {"x'1", QStringLiteral("中")});
    rows.append(7, {"", "y"});
    model.setRows(rows);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "ID");
    EXPECT_EQ(model.cellText(1, 0), "2");
    EXPECT_EQ(model.cellText(0, 1), "42");
    EXPECT_EQ(model.cellText(0, 2), "x'1");
    EXPECT_EQ(model.cellText(0, 3), QStringLiteral("中"));
    EXPECT_EQ(model.cellText(1, 2), "");
    EXPECT_EQ(model.cellText(1, 3), "y");
    EXPECT_EQ(ui::ListCellAlignment(0), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(ui::ListCellAlignment(3), Qt::AlignLeft | Qt::AlignVCenter);

    QTableView view;
    ui::SetupListGrid(&view, &model, {60, -1, 100, 200});
    EXPECT_TRUE(view.isColumnHidden(1));
    EXPECT_EQ(view.columnWidth(0), 60);
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
}

}  // namespace

namespace {

// A long customer table: the first names at once, the rest while the window is in use; a
// second binding (the refresh image) starts over and the first one's steps stop.
TEST_F(BindersTest, ALongCustomerListArrivesInStepsAndARefreshStartsOver) {
    // This is more than the 2000 names the first call adds at once, so the remaining 5100 must
    // arrive later through the event loop.
    const int n = 7100;
    {
        data::Transaction tx;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(data::InsertRecord("insert into tb_Customer (CustomerName) values (?)",
                                           {QStringLiteral("客户%1").arg(i)}));
        }
        ASSERT_TRUE(tx.commit());
    }
    QComboBox customers;
    customers.setEditable(true);
    BindCustomerCombo(&customers);
    EXPECT_EQ(customers.count(), 2000);
    EXPECT_EQ(customers.currentIndex(), -1);
    customers.setEditText(QStringLiteral("正在输入"));
    // Waits until all rows are in. The text typed just before must survive, and findText giving
    // 7000 for 客户7000 shows the insert order is kept.
    QTRY_COMPARE(customers.count(), n);
    EXPECT_EQ(customers.itemText(n - 1), QStringLiteral("客户%1").arg(n - 1));
    EXPECT_EQ(customers.currentText(), QStringLiteral("正在输入"));  // typing is left alone
    EXPECT_EQ(customers.findText(QStringLiteral("客户7000")), 7000);

    // After two bindings in a row the count settles at n and stays there through five more
    // event-loop passes, so no abandoned load adds rows.
    BindCustomerCombo(&customers);
    BindCustomerCombo(&customers);
    QTRY_COMPARE(customers.count(), n);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(customers.count(), n);
}

}  // namespace
