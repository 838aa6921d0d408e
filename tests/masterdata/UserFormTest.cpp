/*
 * Drives the user window TfrmUser through the FormTest harness: SetUp adds boss and li, so the
 * list shows admin, boss and li in that order. Each test sets the session's user and power, shows
 * the form, clicks rows or buttons, then reads the hint message, which widgets are enabled and the
 * tb_User row itself. The session is shared state, so SetUp keeps a copy and TearDown puts it
 * back. Because the form takes its rights when shown, tests log in before show() or rebuild the
 * form after a change of login.
 */
#include <QCheckBox>

#include "FormTestSupport.h"
#include "data/PasswordHash.h"
#include "masterdata/TfrmUser.h"
#include "masterdata/UserStore.h"
#include "ui/Session.h"

using namespace mdtest;
using namespace masterdata;

namespace {

class UserFormTest : public FormTest<TfrmUser> {
protected:
    void SetUp() override {
        FormTest::SetUp();
        saved = ui::Session();
        // Rows in list order: admin, boss (administrator), li (ordinary user).
        ASSERT_TRUE(InsertUser({"boss", QStringLiteral("老板"), "b", kAdministrator, kActive}));
        ASSERT_TRUE(InsertUser({"li", QStringLiteral("李四"), "l", kOrdinaryUser, kActive}));
    }
    void TearDown() override {
        ui::Session() = saved;
        FormTest::TearDown();
    }
    void loginAs(const QString& user, const QString& power) {
        ui::Session().CurrentUserName = user;
        ui::Session().CurrentPower = power;
    }
    bool enabled(const char* name) { return child<QWidget>(form.get(), name)->isEnabled(); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(form.get(), name); }
    void fill(const QString& user, const QString& real, const QString& pwd, const QString& conf) {
        edit("edtUserName")->setText(user);
        edit("edtRealName")->setText(real);
        edit("edtPWD")->setText(pwd);
        edit("edtConfPWD")->setText(conf);
    }
    // Columns come back as UserName, RealName, Power, Status, PWD; an empty list means no such
    // user, which the delete test relies on.
    QStringList row(const QString& user) {
        const auto r = query(
            "select UserName, RealName, Power, Status, PWD from tb_User"
            " where UserName = ?",
            {user});
        return r.isEmpty() ? QStringList() : r[0];
    }
    ui::CurrentUser saved;
};

// Rights depend on both the logged-in user and the clicked row. Example: boss, an administrator,
// may update and delete li or himself but not the admin row, and admin may not delete himself or
// change his own combos. After any click, Add and the user-name box are locked, and the box shows
// column 2 of the row.
TEST_F(UserFormTest, RowClickFollowsTheRightsTable) {
    const QString admin = kAdministrator, user = kOrdinaryUser;
    const struct {
        QString power;
        QString current;
        int clicked;  // 0 admin, 1 boss, 2 li
        bool update, remove, combos;
    } cases[] = {
        {admin, "admin", 0, true, false, false},
        {admin, "admin", 2, true, true, true},
        {admin, "boss", 0, false, false, false},
        {admin, "boss", 1, true, true, true},
        {admin, "boss", 2, true, true, true},
        {user, "li", 2, true, false, false},
        {user, "li", 1, false, false, false},
        {"", QStringLiteral("未登录"), 2, false, false, false},
        {"", QStringLiteral("未登录"), 0, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string at =
            (c.power + "/" + c.current + " -> " + QString::number(c.clicked)).toStdString();
        loginAs(c.current, c.power);
        show();
        EXPECT_EQ(enabled("btnAdd"), c.power == admin) << at;
        EXPECT_TRUE(enabled("edtUserName")) << at;
        clickRow(form.get(), c.clicked);
        EXPECT_EQ(enabled("btnUpdate"), c.update) << at;
        EXPECT_EQ(enabled("btnDelete"), c.remove) << at;
        EXPECT_EQ(enabled("cbPower"), c.combos) << at;
        EXPECT_EQ(enabled("cbStatus"), c.combos) << at;
        EXPECT_FALSE(enabled("btnAdd")) << at;
        EXPECT_FALSE(enabled("edtUserName")) << at;
        EXPECT_EQ(edit("edtUserName")->text(), cell(form.get(), c.clicked, 2)) << at;
        EXPECT_EQ(edit("edtPWD")->text(), "") << at;  // passwords are never shown
    }
}

// Moving with the keyboard applies the rights of the new row, as a click does: from admin's own
// row to boss, delete and the power combo become enabled.
TEST_F(UserFormTest, ArrowKeysApplyTheRightsOfTheRowMovedTo) {
    loginAs("admin", kAdministrator);
    show();
    clickRow(form.get(), 0);  // admin: no delete
    EXPECT_FALSE(enabled("btnDelete"));
    QTest::keyClick(child<QTableView>(form.get(), "sgList"), Qt::Key_Down);
    EXPECT_EQ(edit("edtUserName")->text(), "boss");
    EXPECT_TRUE(enabled("btnDelete"));
    EXPECT_TRUE(enabled("cbPower"));
}

// Each refused case passes the earlier checks, so only the named one fails. " ADMIN " is trimmed
// and case-folded into an existing user name, and "BOSS" meets the real name "Boss" added here,
// which also makes four rows.
TEST_F(UserFormTest, AddChecksInOrderAndStoresOnlyAHash) {
    // Another real name that differs only in letter case from an existing one.
    ASSERT_TRUE(InsertUser({"x", "Boss", "", kOrdinaryUser, kActive}));
    loginAs("admin", kAdministrator);
    show();
    const struct {
        QStringList input;  // user, real name, password, confirmation
        const char* hint;
        const char* focus;
    } refused[] = {
        {{" ", "r", "", ""}, "提示: 用户名不能为空！", "edtUserName"},
        {{"u", " ", "", ""}, "提示: 真实姓名不能为空！", "edtRealName"},
        {{"u", "r", "Pw", "pw"}, "提示: 两次输入的密码不相同！", nullptr},
        {{" ADMIN ", "r", "", ""}, "提示: 用户名已存在！", "edtUserName"},
        {{"u", QStringLiteral("李四"), "", ""}, "提示: 真实姓名已存在！", "edtRealName"},
        {{"u", "BOSS", "", ""}, "提示: 真实姓名已存在！", "edtRealName"},
    };
    for (const auto& c : refused) {
        fill(c.input[0], c.input[1], c.input[2], c.input[3]);
        // Focus starts on the confirmation box, so hasFocus on the expected box proves the form
        // moved it; the password mismatch sets no focus and is not checked.
        edit("edtConfPWD")->setFocus();
        click(form.get(), "btnAdd");
        EXPECT_EQ(msg(form.get()), QString::fromUtf8(c.hint)) << c.hint;
        if (c.focus) {
            EXPECT_TRUE(edit(c.focus)->hasFocus()) << c.hint;
        }
    }
    EXPECT_EQ(rows(form.get()), 4);

    // Names are stored trimmed, and the password " s3cr'et " matches its confirmation after
    // trimming. Index 1 of each combo gives an ordinary, inactive user, and the new row is
    // appended at index 4.
    fill(QStringLiteral(" 王'五 "), QStringLiteral(" 王五 "), " s3cr'et ", "s3cr'et");
    child<QComboBox>(form.get(), "cbPower")->setCurrentIndex(1);
    child<QComboBox>(form.get(), "cbStatus")->setCurrentIndex(1);
    click(form.get(), "btnAdd");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 增加成功！"));
    const QStringList stored = row(QStringLiteral("王'五"));
    ASSERT_EQ(stored.size(), 5);
    EXPECT_EQ(stored.mid(0, 4), (QStringList{QStringLiteral("王'五"), QStringLiteral("王五"),
                                             kOrdinaryUser, kInactive}));
    EXPECT_NE(stored[4], "s3cr'et");
    EXPECT_TRUE(data::VerifyPassword(stored[4], "s3cr'et"));
    EXPECT_EQ(cell(form.get(), 4, 2), QStringLiteral("王'五"));  // oldest first
    // Back to new-account entry.
    EXPECT_EQ(edit("edtUserName")->text(), "");
    // After a successful add, both combos return to administrator and active.
    EXPECT_EQ(child<QComboBox>(form.get(), "cbPower")->currentText(), kAdministrator);
    EXPECT_EQ(child<QComboBox>(form.get(), "cbStatus")->currentText(), kActive);
}

// A real name taken by another user is accepted on change. Passwords compare case-sensitively
// ("new" against "New" is refused) but trimmed (" new " passes). After success, Update stays
// disabled until a row is clicked again.
TEST_F(UserFormTest, OrdinaryUserChangesOwnNameAndPasswordOnly) {
    loginAs("li", kOrdinaryUser);
    show();
    clickRow(form.get(), 2);
    edit("edtRealName")->setText(QStringLiteral("老板"));  // a taken real name: no test on change
    edit("edtPWD")->setText("new");
    edit("edtConfPWD")->setText("New");
    click(form.get(), "btnUpdate");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 两次输入的密码不相同！"));
    edit("edtConfPWD")->setText(" new ");
    click(form.get(), "btnUpdate");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改成功！"));
    const QStringList stored = row("li");
    EXPECT_EQ(stored.mid(0, 4),
              (QStringList{"li", QStringLiteral("老板"), kOrdinaryUser, kActive}));
    EXPECT_TRUE(data::VerifyPassword(stored[4], "new"));
    EXPECT_FALSE(enabled("btnUpdate"));
    EXPECT_FALSE(enabled("btnAdd"));

    // A change of the own row with both password boxes empty keeps the password, and the
    // boxes say so.
    clickRow(form.get(), 2);
    EXPECT_EQ(edit("edtPWD")->placeholderText(), QStringLiteral("不填则保留原密码"));
    edit("edtRealName")->setText(QStringLiteral("李四"));
    click(form.get(), "btnUpdate");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改成功！"));
    EXPECT_EQ(row("li")[1], QStringLiteral("李四"));
    EXPECT_TRUE(data::VerifyPassword(row("li")[4], "new"));
    EXPECT_EQ(edit("edtPWD")->placeholderText(), QString());
}

// An administrator changing another account with empty password boxes sets its password
// empty (the account can then log in without one); his own row keeps his.
TEST_F(UserFormTest, AdministratorWithEmptyBoxesEmptiesAnotherAccountsPasswordOnly) {
    loginAs("boss", kAdministrator);
    show();
    clickRow(form.get(), 2);
    EXPECT_EQ(edit("edtPWD")->placeholderText(), QStringLiteral("不填则密码改为空"));
    click(form.get(), "btnUpdate");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改成功！"));
    EXPECT_TRUE(data::VerifyPassword(row("li")[4], ""));
    // His own row with empty boxes keeps his password "b".
    clickRow(form.get(), 1);
    click(form.get(), "btnUpdate");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改成功！"));
    EXPECT_TRUE(data::VerifyPassword(row("boss")[4], "b"));
}

TEST_F(UserFormTest, AdminStaysAnActiveAdministratorOtherAdminsMayGo) {
    loginAs("boss", kAdministrator);
    show();
    // Deleting leaves two rows (admin, li) and disables delete again, as no row is selected.
    clickRow(form.get(), 1);  // own account: can be deleted
    click(form.get(), "btnDelete");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 删除成功！"));
    EXPECT_TRUE(row("boss").isEmpty());
    EXPECT_FALSE(enabled("btnDelete"));
    EXPECT_EQ(rows(form.get()), 2);

    // Even if the window were bypassed, the admin row is neither demoted nor deleted.
    loginAs("admin", kAdministrator);
    form.reset();
    show();
    clickRow(form.get(), 0);
    // The power combo is disabled for this row; setting it directly shows the store refuses the
    // demotion. Column 1 of the list holds the row id used for the direct delete.
    child<QComboBox>(form.get(), "cbPower")->setCurrentIndex(1);  // a disabled combo, forced
    click(form.get(), "btnUpdate");
    EXPECT_EQ(msg(form.get()), QStringLiteral("提示: 修改失败！"));
    EXPECT_EQ(row("admin")[2], kAdministrator);
    EXPECT_FALSE(DeleteUser(
        form->findChild<QTableView*>("sgList")->model()->index(0, 1).data().toLongLong()));
}

// With nobody logged in only the direct-login box works. Each toggle writes tb_Setting at once,
// "-1" when checked and "0" when not, and the third toggle leaves it checked for a new form to
// read back.
TEST_F(UserFormTest, NobodyLoggedInCanOnlySwitchDirectEntryWhichIsWrittenAtOnce) {
    loginAs(QStringLiteral("未登录"), "");
    show();
    EXPECT_FALSE(enabled("btnAdd"));
    auto* chk = child<QCheckBox>(form.get(), "chkDirectLogin");
    EXPECT_FALSE(chk->isChecked());
    auto content = [] {
        return query("select Content from tb_Setting where Item = 'DirectLogin'")[0][0];
    };
    QTest::keyClick(chk, Qt::Key_Space);
    EXPECT_EQ(content(), "-1");
    QTest::keyClick(chk, Qt::Key_Space);
    EXPECT_EQ(content(), "0");
    QTest::keyClick(chk, Qt::Key_Space);
    form.reset();
    show();
    EXPECT_TRUE(child<QCheckBox>(form.get(), "chkDirectLogin")->isChecked());
}

}  // namespace
