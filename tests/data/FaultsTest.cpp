/*
 * Exercises the data layer under faults: another SQLite connection holding the write lock, the
 * database file replaced on disk, error text for the user, a PostgreSQL server that never answers,
 * permissions of a newly provisioned data folder, and index use for number lookups. Raw sqlite3
 * calls play another instance on the same file, and the helper-based tests require an empty
 * failures recorder, so waiting and reopening must stay silent.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "data/Provisioning.h"
#include "support/TestSupport.h"

using namespace data;

namespace {

using namespace std::chrono_literals;

// remarks() returns every tb_Remark name in insertion order, so tests compare whole contents.
class FaultsTest : public testsupport::DataFolderTest {
protected:
    static QStringList remarks() { return GetColumnList("select Name from tb_Remark order by ID"); }
};

// Another instance holds the write lock for a moment: the store waits and goes through,
// and the user sees nothing.
TEST_F(FaultsTest, BusyDatabaseIsWaitedForBeforeAnythingIsShown) {
    ASSERT_TRUE(InsertRecord("insert into tb_Remark (Name) values (?)", {"first"}));
    // Set once the other connection holds the write lock, so the main thread starts only while it
    // is held.
    std::atomic<bool> locked{false};
    std::thread other([&] {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(DatabasePath()).constData(), &db);
        // BEGIN IMMEDIATE takes the write lock at once; the inserted row stays uncommitted for 700
        // ms.
        sqlite3_exec(db, "BEGIN IMMEDIATE; insert into tb_Remark (Name) values ('other')", nullptr,
                     nullptr, nullptr);
        locked = true;
        std::this_thread::sleep_for(700ms);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (!locked) std::this_thread::sleep_for(5ms);
    {
        Transaction t;  // reads first, then writes: must not fail with "busy" at once
        ASSERT_TRUE(t.isActive());
        // Two rows means the read came after the other commit; a read during its lock would see
        // only first.
        EXPECT_EQ(remarks().size(), 2);
        EXPECT_TRUE(InsertRecord("insert into tb_Remark (Name) values (?)", {"mine"}));
        EXPECT_TRUE(t.commit());
    }
    other.join();
    EXPECT_EQ(remarks(), (QStringList{"first", "other", "mine"}));
    EXPECT_TRUE(failures.messages.isEmpty()) << failures.messages.join("\n").toStdString();
}

// A restore in another instance puts a new file under the database's name; this instance
// notices and goes on with the new file instead of failing every write as read-only.
TEST_F(FaultsTest, DatabaseReplacedUnderneathIsReopened) {
    ASSERT_TRUE(InsertRecord("insert into tb_Remark (Name) values (?)", {"old"}));
    // VACUUM INTO makes a full copy of the live database, which a separate connection then changes
    // before it is renamed over the live file.
    const QString replacement = dir() + "/replacement.db";
    {
        QSqlQuery q(Connection());
        ASSERT_TRUE(q.exec("VACUUM INTO '" + replacement + "'"));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(replacement).constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "update tb_Remark set Name = 'restored'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // rename swaps the file under the same path while this instance still has the old one open.
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(),
                       QFile::encodeName(DatabasePath()).constData()),
              0);

    // The first write after the swap must succeed and land in the new file, whose row now reads
    // restored.
    EXPECT_TRUE(InsertRecord("insert into tb_Remark (Name) values (?)", {"after"}));
    EXPECT_EQ(remarks(), (QStringList{"restored", "after"}));
    EXPECT_TRUE(failures.messages.isEmpty()) << failures.messages.join("\n").toStdString();
}

// What reaches the user starts with the program's own sentence; the driver's text follows.
TEST(DescribeSqlErrorTest, OwnSentenceComesFirst) {
    // native holds the backend's error code as text, from SQLite and PostgreSQL cases; both
    // duplicate-key cases share one sentence.
    const struct {
        const char* native;
        const char* driverText;
        const char* sentence;
    } cases[] = {
        {"8", "attempt to write a readonly database", "数据库文件是只读的"},
        {"5", "database is locked", "数据库正被其他程序或工作站使用"},
        {"19", "UNIQUE constraint failed: tb_DeliveryMain.DeliveryNO", "已有的记录重复"},
        {"23505", "duplicate key value violates unique constraint", "已有的记录重复"},
        {"08006", "server closed the connection unexpectedly", "连接中断"},
        {"1", "no such table: x", "数据库操作失败"},
    };
    for (const auto& c : cases) {
        const QSqlError e(QString(), QString::fromLatin1(c.driverText), QSqlError::StatementError,
                          QString::fromLatin1(c.native));
        const QString text = DescribeSqlError(e);
        // Either the text starts with the sentence's first four characters, or its first '\r'
        // section contains the whole sentence.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.sentence).left(4)) ||
                    text.section('\r', 0, 0).contains(QString::fromUtf8(c.sentence)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromLatin1(c.driverText))) << text.toStdString();
        EXPECT_FALSE(text.startsWith(QString::fromLatin1(c.driverText)));
    }
}

// A server that accepts the connection and never answers: given up after ConnectTimeout
// seconds with a message that names the server.
TEST_F(FaultsTest, ServerThatNeverAnswersIsGivenUpWithAClearMessage) {
    QTcpServer silent;  // the kernel accepts; nobody ever reads or writes
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    WriteConfigString("postgresql", "Host", "127.0.0.1");
    WriteConfigInteger("postgresql", "Port", silent.serverPort());
    WriteConfigString("postgresql", "UserID", "nobody");
    // Two seconds keeps the test short; the message must name host, port and this limit.
    WriteConfigInteger("postgresql", "ConnectTimeout", 2);
    QString error;
    const QSqlDatabase db = Connection(kPostgres, &error);
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("无法连接数据库服务器 127.0.0.1:%1（2 秒内").arg(silent.serverPort())))
        << error.toStdString();

    // Closing first makes the next Connection call start over and read the changed SSLMode.
    CloseConnections();
    WriteConfigString("postgresql", "SSLMode", "sometimes");
    Connection(kPostgres, &error);
    EXPECT_TRUE(error.contains("SSLMode=sometimes")) << error.toStdString();
    EXPECT_TRUE(error.contains("verify-full"));
}

TEST(DataFolderPermissionsTest, NewDataFolderIsForItsOwnerOnly) {
    QTemporaryDir parent;
    const QString dir = parent.path() + "/new";
    const auto result = ProvisionDataDir(dir);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    CloseConnections();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking with every group and other bit must leave nothing: owner-only.
    EXPECT_EQ(QFileInfo(dir).permissions() & others, QFileDevice::Permissions());
    QStringList files = {"Data.db", "Config.ini"};
    for (const QString& t : QDir(dir + "/Template").entryList(QDir::Files)) {
        files << "Template/" + t;
    }
    // More than the two fixed files means Template is not empty, so at least one template is
    // checked.
    ASSERT_GT(files.size(), 2);
    for (const QString& f : files) {
        EXPECT_EQ(QFileInfo(dir + "/" + f).permissions() & others, QFileDevice::Permissions())
            << f.toStdString();
    }
}

TEST_F(FaultsTest, NumberLookupUsesAnIndex) {
    QSqlQuery q(Connection());
    ASSERT_TRUE(
        q.exec("EXPLAIN QUERY PLAN select ID from tb_DeliveryMain where DeliveryNO = 'A1'"));
    QString plan;
    while (q.next()) plan += q.value(3).toString() + "\n";
    // SQLite says covering index when the index alone answers the query, so either wording counts.
    EXPECT_TRUE(plan.contains("USING INDEX ix_DeliveryMain_NOExact") ||
                plan.contains("USING COVERING INDEX ix_DeliveryMain_NOExact"))
        << plan.toStdString();
}

}  // namespace
