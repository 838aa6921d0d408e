/*
 * Drives the customer window TfrmCustomer as a user would. fill sets the five edit boxes, buttons
 * and grid rows are clicked by object name, and results are read from the lblMsg hint, the gbList
 * caption, the sgList grid and tb_Customer. The tests cover required fields and focus, adding with
 * trimming and duplicate names, and change and delete on the selected row. They also cover
 * selection by keyboard and by drag, and what Enter does.
 */
#include "FormTestSupport.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/TfrmCustomer.h"

using namespace mdtest;
using masterdata::TfrmCustomer;

namespace {

class CustomerFormTest : public FormTest<TfrmCustomer> {
protected:
    // code, name, contact, phone, address
    void fill(const QStringList& v) {
        // Same order as v, which needs at least five entries.
        const char* boxes[] = {"edtCode", "edtCustomerName", "edtRealName", "edtPhone",
                               "edtAddress"};
        for (int i = 0; i < 5; ++i) child<QLineEdit>(form.get(), boxes[i])->setText(v[i]);
    }
    // Rows come back in insertion order, oldest first, while the grid shows the newest first.
    QList<QStringList> stored() {
        return query(
            "select Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress"
            " from tb_Customer order by ID");
    }
};

TEST_F(CustomerFormTest, RequiredFieldsAreCheckedNameAddressContactPhone) {
    show();
    EXPECT_EQ(caption(form.get()), QStringLiteral("客户总数: 0"));
    EXPECT_EQ(rows(form.get()), 0);
    // Each case leaves one field empty, and the hint and focus reveal the check order: name,
    // address, contact, phone. Case two also lacks contact and phone but reports the address, and
    // text made only of blanks counts as empty.
    const struct {
        QStringList input;
        const char* hint;
        const char* focus;
    } cases[] = {
        {{"c", "  ", "x", "1", "y"}, "提示: 请填写客户名称！", "edtCustomerName"},
        {{"", "n", "", "", " "}, "提示: 请填写送货地址！", "edtAddress"},
        {{"", "n", "", "", "addr"}, "提示: 请填写联系人！", "edtRealName"},
        {{"", "n", "p", " ", "addr"}, "提示: 请填写客户电话！", "edtPhone"},
    };
    for (const auto& c : cases) {
        fill(c.input);
        // Focus goes to the form first, so hasFocus afterwards shows that the form moved it to the
        // missing box. The name box keeps its text after each refusal.
        form->setFocus();
        click(form.get(), "btnAdd");
        EXPECT_EQ(msg(form.get()), QString::fromUtf8(c.hint));
        EXPECT_TRUE(child<QLineEdit>(form.get(), c.focus)->hasFocus()) << c.focus;
        EXPECT_EQ(child<QLineEdit>(form.get(), "edtCustomerName")->text(), c.input[1]);
    }
    EXPECT_TRUE(stored().isEmpty());
}

// The first add trims the blank code to empty and strips the spaces around each value, keeping
// quotes and Chinese as typed. An add clears the edit boxes. ACME is then refused as a copy of
// Acme whatever the letter case, and no database failure is recorded.
TEST_F(CustomerFormTest, AddKeepsQuotesAndChineseTrimsBlanksAndRefusesSameNameAnyCase) {
    show();
    fill({"  ", QStringLiteral(" 老王's \"商行\" "), QStringLiteral("王'五"), " 138 ",
          QStringLiteral("北京路'1号 ")});
    click(form.get(), "btnAdd");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 增加成功！"));
    fill({"ab", "Acme", "b", "2", "x"});
    click(form.get(), "btnAdd");
    EXPECT_EQ(stored(),
              (QList<QStringList>{{"", QStringLiteral("老王's \"商行\""), QStringLiteral("王'五"),
                                   "138", QStringLiteral("北京路'1号")},
                                  {"ab", "Acme", "b", "2", "x"}}));
    EXPECT_EQ(caption(form.get()), QStringLiteral("客户总数: 2"));
    // Column 0 holds the running number and column 3 the customer name.
    EXPECT_EQ(cell(form.get(), 0, 0), "1");
    EXPECT_EQ(cell(form.get(), 0, 3), "Acme");  // newest first
    EXPECT_EQ(cell(form.get(), 1, 3), QStringLiteral("老王's \"商行\""));
    EXPECT_EQ(child<QLineEdit>(form.get(), "edtCustomerName")->text(), "");

    fill({"", "ACME", "c", "3", "z"});
    click(form.get(), "btnAdd");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 客户名称已存在！"));
    EXPECT_EQ(stored().size(), 2);
    EXPECT_TRUE(failures.messages.isEmpty());
}

// B is inserted last, so it is row 0 of the newest-first grid and stored()[1]. A change may take
// another customer's name, unlike an add. After the change the boxes are emptied but the selection
// stays, so delete removes that row. A second delete on the same selection reports failure.
TEST_F(CustomerFormTest, ChangeAndDeleteKeepButtonsAndSelection) {
    ASSERT_TRUE(masterdata::InsertCustomer("a", "A", "ra", "pa", "xa"));
    ASSERT_TRUE(masterdata::InsertCustomer("b", "B", "rb", "pb", "xb"));
    show();
    auto* btnUpdate = child<QPushButton>(form.get(), "btnUpdate");
    EXPECT_FALSE(btnUpdate->isEnabled());
    clickRow(form.get(), 0);  // B
    EXPECT_EQ(child<QLineEdit>(form.get(), "edtCode")->text(), "b");
    EXPECT_EQ(child<QLineEdit>(form.get(), "edtAddress")->text(), "xb");
    child<QLineEdit>(form.get(), "edtCustomerName")->setText("A");  // another's name: allowed
    click(form.get(), "btnUpdate");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改成功！"));
    EXPECT_EQ(stored()[1], (QStringList{"b", "A", "rb", "pb", "xb"}));
    EXPECT_TRUE(btnUpdate->isEnabled());  // this window leaves them enabled
    EXPECT_EQ(child<QLineEdit>(form.get(), "edtCode")->text(), "");

    click(form.get(), "btnDelete");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 删除成功！"));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(caption(form.get()), QStringLiteral("客户总数: 1"));
    click(form.get(), "btnDelete");  // same selection again
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 删除失败！"));
}

// Tab focus on the grid selects nothing and leaves delete disabled. After a click on C, Down moves
// to B and loads it, so delete removes B and leaves A and C.
TEST_F(CustomerFormTest, KeysAndMouseDragInTheListTakeTheHighlightedRow) {
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(masterdata::InsertCustomer("", name, "r", "p", "x"));
    show();
    auto* view = child<QTableView>(form.get(), "sgList");
    auto* edtName = child<QLineEdit>(form.get(), "edtCustomerName");
    view->setFocus(Qt::TabFocusReason);  // coming into the grid chooses nothing
    EXPECT_EQ(edtName->text(), "");
    EXPECT_FALSE(child<QPushButton>(form.get(), "btnDelete")->isEnabled());

    clickRow(form.get(), 0);  // C
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(edtName->text(), "B");
    click(form.get(), "btnDelete");  // acts on the row the user sees highlighted
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 删除成功！"));
    EXPECT_EQ(stored(), (QList<QStringList>{{"", "A", "r", "p", "x"}, {"", "C", "r", "p", "x"}}));

    // A press on one row dragged to another: the view sends no click, but the row under
    // the mouse is the highlighted one.
    const QPoint c = view->visualRect(view->model()->index(0, 3)).center();
    const QPoint a = view->visualRect(view->model()->index(1, 3)).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, c);
    QTest::mouseMove(view->viewport(), a);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, a);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(edtName->text(), "A");
}

// Enter on a focused button acts as that button: update changes the record, and clean empties the
// boxes without storing. Enter in an edit box adds the filled customer.
TEST_F(CustomerFormTest, EnterOnAFocusedButtonClicksThatButtonElsewhereAdds) {
    ASSERT_TRUE(masterdata::InsertCustomer("a", "A", "ra", "pa", "xa"));
    show();
    clickRow(form.get(), 0);
    child<QLineEdit>(form.get(), "edtCustomerName")->setText("A2");
    auto* btnUpdate = child<QPushButton>(form.get(), "btnUpdate");
    btnUpdate->setFocus();
    QTest::keyClick(btnUpdate, Qt::Key_Return);
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改成功！"));
    EXPECT_EQ(stored(), (QList<QStringList>{{"a", "A2", "ra", "pa", "xa"}}));

    fill({"", "B", "rb", "pb", "xb"});
    auto* btnClean = child<QPushButton>(form.get(), "btnClean");
    btnClean->setFocus();
    QTest::keyClick(btnClean, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(form.get(), "edtCustomerName")->text(), "");
    EXPECT_EQ(stored().size(), 1);

    fill({"", "B", "rb", "pb", "xb"});
    QTest::keyClick(child<QLineEdit>(form.get(), "edtAddress"), Qt::Key_Return);
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 增加成功！"));
    EXPECT_EQ(stored().size(), 2);
}

}  // namespace
