/*
 * Runs the same tests on the two windows that keep a single list of names, product units and
 * remarks, with each window's table, caption and header given as the parameter. The fixture opens
 * the window active and reads the stored names back in ID order. The tests add names and check
 * trimming and the refusal of an empty name or a case-insensitive duplicate, then change and
 * delete a clicked row, including a row removed from the table behind the window.
 */
#include "FormTestSupport.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/TfrmProductUnit.h"
#include "masterdata/TfrmRemark.h"

using namespace mdtest;

namespace {

struct Window {
    const char* table;
    const char* caption;
    const char* header;
    std::function<QWidget*()> make;
};

class NameTableFormTest : public testsupport::DataFolderTest,
                          public ::testing::WithParamInterface<Window> {
protected:
    // The base SetUp runs first, so the data folder exists before any window opens.
    void SetUp() override {
        DataFolderTest::SetUp();
        table = QString::fromLatin1(GetParam().table);
    }
    QWidget* open() {
        form.reset(GetParam().make());
        form->resize(1280, 720);
        form->show();
        // Focus goes only to widgets of the active window, and the hasFocus checks depend on this.
        QApplication::setActiveWindow(form.get());
        return form.get();
    }
    void TearDown() override {
        // The window is destroyed before the base tears down the data folder it reads from.
        form.reset();
        DataFolderTest::TearDown();
    }
    QStringList stored() {
        QStringList names;
        for (const auto& r : query("select Name from " + table + " order by ID")) names << r[0];
        return names;
    }
    QString table;
    testsupport::RecordingUi ui;
    std::unique_ptr<QWidget> form;
};

TEST_P(NameTableFormTest, AddsTrimmedNamesAndRefusesEmptyOrDuplicate) {
    QWidget* f = open();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(GetParam().caption));
    auto* view = child<QTableView>(f, "sgList");
    EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(),
              QString::fromUtf8(GetParam().header));
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_EQ(rows(f), 0);
    EXPECT_EQ(caption(f), QStringLiteral("记录总数: 0"));

    auto* edtName = child<QLineEdit>(f, "edtName");
    // Spaces around the name are trimmed, while the apostrophe and quotes are stored as typed.
    edtName->setText("  O'Neil \"x\"  ");
    click(f, "btnAdd");
    EXPECT_EQ(msg(f), QStringLiteral("提示: 增加成功！"));
    EXPECT_EQ(edtName->text(), "");
    type(edtName, QStringLiteral("箱"));
    QTest::keyClick(edtName, Qt::Key_Return);  // Enter acts as "增加"
    EXPECT_EQ(stored(), (QStringList{"O'Neil \"x\"", QStringLiteral("箱")}));
    EXPECT_EQ(caption(f), QStringLiteral("记录总数: 2"));
    // The top row shows running number 1.
    EXPECT_EQ(cell(f, 0, 0), "1");
    EXPECT_EQ(cell(f, 0, 2), QStringLiteral("箱"));  // newest first
    EXPECT_EQ(cell(f, 1, 2), "O'Neil \"x\"");

    // A blank name asks for a name and moves focus to the box. A name equal to a stored one apart
    // from case and spaces is reported trimmed and leaves focus where it was.
    const struct {
        QString typed;
        QString hint;
        bool focusesName;
    } refused[] = {{"   ", QStringLiteral("提示: 请填写名称！"), true},
                   {" o'neil \"X\" ", QStringLiteral("提示: 名称已存在: o'neil \"X\""), false}};
    for (const auto& r : refused) {
        edtName->setText(r.typed);
        // Moving focus to the form first lets hasFocus show whether the refusal moved it back to
        // the box.
        f->setFocus();
        click(f, "btnAdd");
        EXPECT_EQ(msg(f), r.hint);
        EXPECT_EQ(edtName->text(), r.typed);  // kept after a failure
        EXPECT_EQ(edtName->hasFocus(), r.focusesName);
    }
    EXPECT_EQ(stored().size(), 2);
    // No failure message was recorded during the test.
    EXPECT_TRUE(failures.messages.isEmpty());
}

TEST_P(NameTableFormTest, ChangeAndDeleteTheClickedRow) {
    ASSERT_TRUE(masterdata::InsertName(table, "a"));
    ASSERT_TRUE(masterdata::InsertName(table, "b"));
    QWidget* f = open();
    auto* edtName = child<QLineEdit>(f, "edtName");
    auto* btnUpdate = child<QPushButton>(f, "btnUpdate");
    auto* btnDelete = child<QPushButton>(f, "btnDelete");
    // Change and delete stay disabled until a row is clicked.
    EXPECT_FALSE(btnUpdate->isEnabled());
    EXPECT_FALSE(btnDelete->isEnabled());

    clickRow(f, 0);  // "b"
    EXPECT_EQ(edtName->text(), "b");
    EXPECT_TRUE(btnUpdate->isEnabled());
    EXPECT_TRUE(btnDelete->isEnabled());
    edtName->setText(" a ");  // same text as another entry: allowed on change
    click(f, "btnUpdate");
    EXPECT_EQ(msg(f), QStringLiteral("提示: 修改成功！"));
    EXPECT_EQ(stored(), (QStringList{"a", "a"}));
    // A successful change disables the buttons again and empties the box.
    EXPECT_FALSE(btnUpdate->isEnabled());
    EXPECT_EQ(edtName->text(), "");

    // After the change both rows read "a", and one of them is deleted.
    clickRow(f, 1);
    click(f, "btnDelete");
    EXPECT_EQ(msg(f), QStringLiteral("提示: 删除成功！"));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(caption(f), QStringLiteral("记录总数: 1"));
    EXPECT_FALSE(btnDelete->isEnabled());

    // An entry removed meanwhile: change and delete report failure.
    clickRow(f, 0);
    // The row is removed behind the window, which still lists it.
    ASSERT_TRUE(data::ExecSql("delete from " + table));
    click(f, "btnUpdate");
    EXPECT_EQ(msg(f), QStringLiteral("提示: 修改失败！"));
    click(f, "btnDelete");
    EXPECT_EQ(msg(f), QStringLiteral("提示: 删除失败！"));
    // After the failures the box keeps the clicked row's text.
    EXPECT_EQ(edtName->text(), "a");
}

// Test names use the table name without its first three characters, so "tb_ProductUnit" gives
// "ProductUnit".
INSTANTIATE_TEST_SUITE_P(Windows, NameTableFormTest,
                         ::testing::Values(Window{"tb_ProductUnit", "产品单位", "产品单位",
                                                  [] { return new masterdata::TfrmProductUnit; }},
                                           Window{"tb_Remark", "备注信息", "备注",
                                                  [] { return new masterdata::TfrmRemark; }}),
                         [](const auto& info) { return std::string(info.param.table + 3); });

}  // namespace
