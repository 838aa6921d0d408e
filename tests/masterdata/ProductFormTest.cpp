/*
 * Tests the product window. Its price box filters keys while typing, and pasted prices are checked
 * when adding, after the name. Adding trims the name, code and remark but keeps the unit text as
 * typed. Clicking a row fills the boxes and combos, and change and delete act on that row. Prices
 * show in the list and come back into the box as stored. The fixture's accessors look up the price
 * box and the unit and remark combos by object name on each call.
 */
#include "FormTestSupport.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/ProductStore.h"
#include "masterdata/TfrmProduct.h"

using namespace mdtest;
using masterdata::TfrmProduct;

namespace {

class ProductFormTest : public FormTest<TfrmProduct> {
protected:
    QList<QStringList> stored() {
        return query("select Code, Name, Unit, Price, Remark from tb_Product order by ID");
    }
    QLineEdit* price() { return child<QLineEdit>(form.get(), "edtPrice"); }
    QComboBox* unit() { return child<QComboBox>(form.get(), "cbUnit"); }
    QComboBox* remark() { return child<QComboBox>(form.get(), "cbRemark"); }
};

TEST_F(ProductFormTest, PriceBoxTakesOnlyDigitsOnePointAndLeadingMinus) {
    show();
    // For example, "1.5." drops the second point, and "1.<." accepts a new point once the first is
    // erased. "12-" drops a minus that is not leading, and "-1<<-" accepts the minus again once
    // the box is empty. The full-width digit in "9０8" is dropped.
    const struct {
        const char* start;
        const char* keys;  // '<' is backspace
        const char* result;
    } cases[] = {
        {"", "1.5.", "1.5"}, {"12", "-", "12"},  {"", "--", "-"},    {"", "a1b,2 ", "12"},
        {"", "1.<.", "1."},  {"", "-1<<-", "-"}, {"1.5", "<<<", ""}, {"", "9０8", "98"},
    };
    for (const auto& c : cases) {
        price()->setText(c.start);
        // Moves the cursor to the end without selecting, so typed keys append.
        price()->end(false);
        for (const QChar k : QString::fromUtf8(c.keys)) {
            if (k == '<') {
                QTest::keyClick(price(), Qt::Key_Backspace);
            } else {
                type(price(), QString(k));
            }
        }
        EXPECT_EQ(price()->text(), c.result) << c.start << " + " << c.keys;
    }
}

TEST_F(ProductFormTest, PriceBoxKeepsItsEditingKeys) {
    show();
    // Keys as the window system delivers them: Delete carries the DEL character.
    price()->setText("12.5");
    price()->home(false);
    // Delete arrives with the DEL character as its text. It must still delete, even though that
    // character is not a digit.
    QTest::sendKeyEvent(QTest::Click, price(), Qt::Key_Delete, QString(QChar(0x7f)),
                        Qt::NoModifier);
    EXPECT_EQ(price()->text(), "2.5");
    // End then Left puts the cursor before the 5 of "2.5", so typing 0 gives "2.05".
    QTest::keyClick(price(), Qt::Key_End);
    QTest::keyClick(price(), Qt::Key_Left);
    type(price(), "0");
    EXPECT_EQ(price()->text(), "2.05");
}

TEST_F(ProductFormTest, PriceThatIsNoNumberIsRefusedBeforeTheDatabase) {
    show();
    child<QLineEdit>(form.get(), "edtName")->setText("n");
    const struct {
        const char* price;
        const char* hint;
    } cases[] = {{" ", "提示: 请填写单价！"},
                 {"-", "提示: 单价必须是数字！"},
                 {".", "提示: 单价必须是数字！"},
                 {"12abc", "提示: 单价必须是数字！"},
                 {"1.2.3", "提示: 单价必须是数字！"}};
    // A blank price asks for a price, and "-", ".", "12abc" and "1.2.3" are refused as no number.
    // Focus moves to the price box each time.
    for (const auto& c : cases) {
        price()->setText(c.price);  // as pasted: the key filter does not see it
        form->setFocus();
        click(form.get(), "btnAdd");
        EXPECT_EQ(msg(form.get()), QString::fromUtf8(c.hint)) << c.price;
        EXPECT_TRUE(price()->hasFocus());
    }
    // The price is still "1.2.3" here, yet the hint asks for a name, so the name is checked before
    // the price.
    child<QLineEdit>(form.get(), "edtName")->setText(" ");
    click(form.get(), "btnAdd");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 请填写名称！"));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(failures.messages.isEmpty());
}

TEST_F(ProductFormTest, AddStoresUnitAsTypedAndCombosKeepTheirText) {
    // One unit and one remark give the combos their lists.
    ASSERT_TRUE(masterdata::InsertName(masterdata::kUnitTable, QStringLiteral("个")));
    ASSERT_TRUE(masterdata::InsertName(masterdata::kRemarkTable, QStringLiteral("易碎")));
    show();
    EXPECT_EQ(caption(form.get()), QStringLiteral("产品总数: 0"));
    EXPECT_EQ(unit()->count(), 1);
    // The combo holds one item but starts with nothing chosen and empty text.
    EXPECT_EQ(unit()->currentIndex(), -1);
    EXPECT_EQ(unit()->currentText(), "");

    // The name, code and remark are stored trimmed. The unit keeps its spaces as typed.
    child<QLineEdit>(form.get(), "edtName")->setText(QStringLiteral(" 螺丝 M3'x\"5\" "));
    child<QLineEdit>(form.get(), "edtCode")->setText(" ls ");
    price()->setText("-1.5");
    unit()->setEditText(QStringLiteral(" 盒 "));
    remark()->setEditText(QStringLiteral(" 新 "));
    click(form.get(), "btnAdd");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 增加成功！"));
    EXPECT_EQ(stored(),
              (QList<QStringList>{{"ls", QStringLiteral("螺丝 M3'x\"5\""), QStringLiteral(" 盒 "),
                                   "-1.5", QStringLiteral("新")}}));
    EXPECT_EQ(caption(form.get()), QStringLiteral("产品总数: 1"));
    // Column 3 is the name, after the number, ID and code columns.
    EXPECT_EQ(cell(form.get(), 0, 3), QStringLiteral("螺丝 M3'x\"5\""));
    EXPECT_EQ(price()->text(), "");
    EXPECT_EQ(unit()->currentText(), QStringLiteral(" 盒 "));  // kept after add and "清空"
    click(form.get(), "btnClean");
    EXPECT_EQ(remark()->currentText(), QStringLiteral(" 新 "));

    // A name that differs from the stored one only in letter case is refused.
    child<QLineEdit>(form.get(), "edtName")->setText(QStringLiteral("螺丝 m3'X\"5\""));
    price()->setText("1");
    click(form.get(), "btnAdd");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 产品名称已存在！"));
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(ProductFormTest, RowClickShowsStoredUnitAndChangeDisablesButtons) {
    ASSERT_TRUE(masterdata::InsertName(masterdata::kUnitTable, QStringLiteral("个")));
    ASSERT_TRUE(masterdata::InsertProduct("c1", "p1", QStringLiteral("个"), "2.5", ""));
    ASSERT_TRUE(masterdata::InsertProduct("c2", "p2", QStringLiteral("吨"), "3", "r"));
    show();
    // Newest first, so row 1 is p1. Its unit 个 is in the combo list, while p2's unit 吨 is not.
    clickRow(form.get(), 1);  // p1, unit in the list
    EXPECT_EQ(unit()->currentIndex(), 0);
    EXPECT_EQ(price()->text(), "2.5");
    clickRow(form.get(), 0);  // p2, unit not in the list
    EXPECT_EQ(unit()->currentIndex(), -1);
    EXPECT_EQ(unit()->currentText(), QStringLiteral("吨"));
    EXPECT_EQ(remark()->currentText(), "r");
    price()->setText("4.25");
    click(form.get(), "btnUpdate");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改成功！"));
    // stored() is in ID order, so index 1 is p2, with its new price.
    EXPECT_EQ(stored()[1], (QStringList{"c2", "p2", QStringLiteral("吨"), "4.25", "r"}));
    EXPECT_FALSE(child<QPushButton>(form.get(), "btnUpdate")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form.get(), "btnDelete")->isEnabled());

    clickRow(form.get(), 1);
    click(form.get(), "btnDelete");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 删除成功！"));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_FALSE(child<QPushButton>(form.get(), "btnDelete")->isEnabled());
}

TEST_F(ProductFormTest, PricesAreListedAsTypedAndTakenBackByTheBox) {
    // The values include large, negative and very small prices. Each must show in the list and in
    // the box exactly as inserted, and changing the row with that text must succeed.
    const QStringList prices = {"200000", "1000000", "-300000", "0.35", "0.00001", "1234567.5"};
    for (const QString& p : prices) ASSERT_TRUE(masterdata::InsertProduct("", "p" + p, "", p, ""));
    show();
    for (int i = 0; i < prices.size(); ++i) {
        // With six prices, i = 0 is at row 5 and i = 5 is at row 0.
        const int row = static_cast<int>(prices.size()) - 1 - i;  // newest first
        // Column 5 is the price column.
        EXPECT_EQ(cell(form.get(), row, 5), prices[i]);
        clickRow(form.get(), row);
        EXPECT_EQ(price()->text(), prices[i]);
        click(form.get(), "btnUpdate");
        EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改成功！")) << prices[i].toStdString();
    }
}

}  // namespace
