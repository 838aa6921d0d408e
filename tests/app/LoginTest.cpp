/*
 * Tests the login window and the login check against a set of accounts. SetUp adds four users
 * beside admin: one whose password holds a quote and a blank, one whose name holds a quote, a
 * disabled administrator, and one with an empty password. The tests look at the session, the main
 * window's status text, the stored direct-login flag and the count of requests to end the program.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ShellTestSupport.h"
#include "app/TfrmMain.h"
#include "masterdata/Login.h"
#include "masterdata/TfrmLogin.h"

using masterdata::TfrmLogin;

namespace {

class LoginTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        addUser("Zhang", "Pa'ss 1", "普通用户", "有效", "张三");
        addUser("O'Brien", "x'y", "普通用户", "有效");
        addUser("old", "old", "管理员", "失效");
        addUser("wang", "", "普通用户", "有效");
    }

    // Types Chinese or Latin text into a widget as a user would.
    static void type(QWidget* w, const QString& text) {
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
    }
    static void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

    // Exists so that the status text set by a login can be read from it.
    app::TfrmMain main;
};

TEST_F(LoginTest, NameListHoldsActiveAccountsInTableOrderFirstSelected) {
    TfrmLogin login;
    QStringList names;
    for (int i = 0; i < login.cbUserName->count(); ++i) names << login.cbUserName->itemText(i);
    // Only active accounts are listed, in table order; the disabled "old" is missing.
    EXPECT_EQ(names, (QStringList{"admin", "Zhang", "O'Brien", "wang"}));
    EXPECT_EQ(login.cbUserName->currentText(), QStringLiteral("admin"));

    // With every account disabled, the list is empty and nothing is selected.
    ASSERT_TRUE(data::UpdateRecord("update tb_User set Status = ?", {"失效"}));
    TfrmLogin none;
    EXPECT_EQ(none.cbUserName->count(), 0);
    EXPECT_TRUE(none.cbUserName->currentText().isEmpty());
}

// User names match in any letter case; passwords must match exactly (they are
// hashed).
TEST_F(LoginTest, CheckLoginCases) {
    struct Case {
        QString name;
        QString password;
        QString expectedUser;  // empty: no login
    };
    // Quotes in names and passwords must match as plain text; the name with an or-clause finds
    // nobody. A leading blank in the name finds nobody as well.
    const QList<Case> cases = {
        {"Zhang", "Pa'ss 1", "Zhang"},
        {"ZHANG", "Pa'ss 1", "Zhang"},
        {"zhang", "pa'ss 1", ""},
        {"Zhang", "Pa'ss1", ""},
        {"O'Brien", "x'y", "O'Brien"},
        {"o'brien", "x'y", "O'Brien"},
        {"O'Brien' or '1'='1", "", ""},
        {"old", "old", ""},
        {"wang", "", "wang"},
        {"wang", "x", ""},
        {"admin", "", "admin"},
        {" admin", "", ""},
        {"nobody", "", ""},
    };
    for (const Case& c : cases) {
        const auto found = masterdata::CheckLogin(c.name, c.password);
        // ok() means the check itself ran; a null value means no user matched.
        ASSERT_TRUE(found.ok());
        const QString user = found.value() ? found.value()->UserName : QString();
        EXPECT_EQ(user, c.expectedUser)
            << c.name.toStdString() << " / " << c.password.toStdString();
    }
    EXPECT_TRUE(failures.messages.isEmpty());
}

TEST_F(LoginTest, SuccessfulLoginSetsCurrentUserStatusAndSwitch) {
    TfrmLogin login;
    login.show();
    // The name is typed in lower case and is found as Zhang.
    login.cbUserName->setEditText("zhang");
    type(login.edtPWD,
         QStringLiteral("  Pa'ss 1   "));  // blanks around are not part of it
    // Clicking the label beside the checkbox ticks the box.
    login.lblDirectLoginTxtClick();
    ASSERT_TRUE(login.chkDirectLogin->isChecked());
    // Enter in the password box logs in, just as the login image does.
    pressEnter(login.edtPWD);

    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(ui::Session().CurrentUserName, QStringLiteral("Zhang"));
    EXPECT_EQ(ui::Session().CurrentRealName, QStringLiteral("张三"));
    EXPECT_EQ(ui::Session().CurrentPower, QStringLiteral("普通用户"));
    EXPECT_EQ(main.statusText(1), QStringLiteral("当前用户: 张三(Zhang)  权限: 普通用户"));
    // A ticked box is stored as "-1", an unticked one as "0".
    EXPECT_EQ(directLoginContent(), QStringLiteral("-1"));
    EXPECT_EQ(endRequests, 0);
}

TEST_F(LoginTest, LoginWithoutTheBoxTurnsDirectEntryOff) {
    // Direct login was on before, yet the box starts unticked; a login made with the box unticked
    // turns it off.
    ASSERT_TRUE(masterdata::SetDirectLogin(true));
    TfrmLogin login;
    login.show();
    EXPECT_FALSE(login.chkDirectLogin->isChecked());
    login.imgLogin->click();  // admin with the empty initial password
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(ui::Session().isAdministrator());
    EXPECT_EQ(directLoginContent(), QStringLiteral("0"));
    EXPECT_EQ(masterdata::GetDirectLogin().value(), false);
}

TEST_F(LoginTest, WrongPasswordShowsErrorAndEmptiesFocusedPasswordBox) {
    TfrmLogin login;
    login.show();
    QApplication::setActiveWindow(&login);
    login.cbUserName->setCurrentText("Zhang");
    type(login.edtPWD, QStringLiteral("错误"));
    login.imgLogin->click();

    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    EXPECT_EQ(ui.last()->title, QStringLiteral("错误"));
    EXPECT_EQ(ui.last()->text, QStringLiteral("登录失败，可能存在以下原因：\r\r1、用户名或密码错误"
                                              "；\r2、帐号失效。"));
    // The password is emptied and gets the focus for a new try; the name stays and nobody is
    // logged in.
    EXPECT_TRUE(login.edtPWD->text().isEmpty());
    EXPECT_EQ(login.focusWidget(), login.edtPWD);
    EXPECT_EQ(login.cbUserName->currentText(), QStringLiteral("Zhang"));
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(ui::Session().CurrentUserName, QStringLiteral("未登录"));
    EXPECT_EQ(main.statusText(1), QStringLiteral("当前用户: 未登录"));
    EXPECT_EQ(directLoginContent(), QStringLiteral("0"));

    // A disabled account is refused with the same text, also when typed in.
    login.cbUserName->setEditText("old");
    type(login.edtPWD, "old");
    login.imgLogin->click();
    EXPECT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(login.isVisible());
}

TEST_F(LoginTest, OnlyLoginOrTheCloseImageLeaveTheWindow) {
    TfrmLogin login;
    login.show();
    // Escape does not close the window and does not end the program.
    QTest::keyClick(&login, Qt::Key_Escape);
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(endRequests, 0);

    login.imgExit->click();
    EXPECT_EQ(endRequests, 1);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(ui::Session().CurrentUserName, QStringLiteral("未登录"));

    TfrmLogin other;
    other.show();
    // Closing through the window manager also asks once more for the program to end.
    other.close();  // the window manager's close
    EXPECT_EQ(endRequests, 2);
}

// The login window runs its own modal loop inside the program's; the close image must
// end both.
TEST_F(LoginTest, CloseImageEndsTheProgramFromTheModalLoginWindow) {
    // The end handler is emptied, so closing must really quit the event loop and not just count a
    // request.
    ui::SetEndApplicationHandler({});
    TfrmLogin login;
    main.showLoginWindow = [&login] { login.exec(); };
    bool stuck = false;
    main.show();  // the login window follows once the loop runs
    // Runs inside the login window's modal loop, which exec() started after main.show().
    QTimer::singleShot(100, &login, [&login] {
        ASSERT_TRUE(login.isVisible());
        login.imgExit->click();
    });
    // Gives up after five seconds and quits with 1, so a loop that never ends fails the test
    // instead of hanging it.
    QTimer::singleShot(5000, &main, [&stuck] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    // Returns 0 only when the close image ended both the login loop and the program's loop.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(stuck);
    EXPECT_EQ(ui::Session().CurrentUserName, QStringLiteral("未登录"));
}

TEST_F(LoginTest, WindowCoversTheScreenWithThePanelCentred) {
    TfrmLogin login;
    EXPECT_EQ(login.windowTitle(), QStringLiteral("登录"));
    EXPECT_TRUE(login.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(login.pos(), QPoint(0, 0));
    EXPECT_EQ(login.size(), login.screen()->geometry().size());
    login.show();
    login.resize(1366, 768);
    // The panel is centred in the resized window: x = (1366 − width) / 2 and y = (768 − height) /
    // 2.
    EXPECT_EQ(login.spnlLoginUI->x(), (1366 - login.spnlLoginUI->width()) / 2);
    EXPECT_EQ(login.spnlLoginUI->y(), (768 - login.spnlLoginUI->height()) / 2);
    EXPECT_EQ(login.edtPWD->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login.edtPWD->placeholderText(), QStringLiteral("初始密码为空"));
    EXPECT_EQ(login.lblDirectLoginTxt->text(), QStringLiteral("下次直接进入系统"));
    EXPECT_EQ(login.imgLogin->toolTip(), QStringLiteral("登录"));
    EXPECT_EQ(login.imgExit->toolTip(), QStringLiteral("关闭"));
}

}  // namespace
