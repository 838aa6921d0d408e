/*
 * Shared fixture for the shell tests: SetUp builds on the data-folder fixture, resets the session
 * and the form slots, and swaps in an end-of-program handler that only counts, which TearDown puts
 * back before the data folder goes away. Helpers add users with a hashed password and read the
 * stored direct-login switch.
 */
#pragma once

#include <QSqlQuery>
#include <QString>

#include "data/ADOHelper.h"
#include "data/PasswordHash.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"
#include "ui/AppExit.h"
#include "ui/Session.h"

// A fresh data folder, recorded message boxes, nobody logged in, empty form
// slots, and an end of the program that is only counted.
class ShellTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        testsupport::DataFolderTest::SetUp();
        ui::Session() = ui::CurrentUser{};
        ui::Slots() = ui::FormSlots{};
        // The handler in place before is kept so that TearDown can restore it.
        previousEnd_ = ui::SetEndApplicationHandler([this] { ++endRequests; });
    }
    void TearDown() override {
        ui::SetEndApplicationHandler(previousEnd_);
        testsupport::DataFolderTest::TearDown();
    }

    // Only the rights change; the user and real names stay as SetUp left them.
    void logInAs(const QString& power) { ui::Session().CurrentPower = power; }

    static void addUser(const QString& name, const QString& password, const QString& power,
                        const QString& status, const QString& realName = {}) {
        ASSERT_TRUE(data::InsertRecord(
            "insert into tb_User (UserName, RealName, PWD, Power, Status) values "
            "(?, ?, ?, ?, ?)",
            {name, realName.isEmpty() ? name + QStringLiteral("真名") : realName,
             data::HashPassword(password), power, status}));
    }

    static QString directLoginContent() {
        QSqlQuery q;
        data::GetQuery(q, "select Content from tb_Setting where Item = ?", {"DirectLogin"});
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    testsupport::RecordingUi ui;
    int endRequests = 0;

private:
    std::function<void()> previousEnd_;
};
