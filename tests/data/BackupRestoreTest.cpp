#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "data/ADOHelper.h"
#include "data/BackupRestore.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "masterdata/Login.h"
#include "support/TestSupport.h"

namespace {

const QDateTime kWhen(QDate(2024, 3, 5), QTime(7, 8, 9));

// Runs statements on a file with a connection of the test's own, as another tool would.
void runOn(const QString& file, const QStringList& statements, bool keepOpen = false) {
    const QString name = QStringLiteral("fixture:") + file;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements) ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        if (keepOpen) return;  // the caller copies the files while the log is still there
    }
    QSqlDatabase::removeDatabase(name);
}

void closeFixture(const QString& file) {
    const QString name = QStringLiteral("fixture:") + file;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

class BackupRestoreTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        ASSERT_TRUE(backups.isValid());
        addCustomer(QStringLiteral("备份时的客户"));
        const auto written = data::BackupDatabaseTo(backups.path(), kWhen);
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
        good = written.value();
        addCustomer(QStringLiteral("现在的客户"));
    }
    static void addCustomer(const QString& name) {
        ASSERT_TRUE(
            data::InsertRecord("insert into tb_Customer (CustomerName) values (?)", {name}));
    }
    static QStringList customers() {
        return data::GetColumnList("select CustomerName from tb_Customer order by ID");
    }
    // A copy of the good backup, changed by `statements`.
    QString variant(const QString& name, const QStringList& statements) {
        const QString file = backups.path() + "/" + name;
        EXPECT_TRUE(QFile::copy(good, file));
        runOn(file, statements);
        return file;
    }
    static data::Expected<bool> restore(const QString& file) {
        return data::RestoreDatabase(file, [] { return masterdata::LoginQueryAnswers(); });
    }

    QTemporaryDir backups;
    QString good;
};

// Each damaged or foreign backup is refused with its reason, and the database in use
// stays as it was.
TEST_F(BackupRestoreTest, BadBackupsAreRefusedWithTheirReason) {
    const QString oneByteShort = backups.path() + "/short.bak";
    {
        // Enough rows that the file's last page belongs to a table or index.
        for (int i = 0; i < 300; ++i) addCustomer(QStringLiteral("客户%1").arg(i));
        const auto big = data::BackupDatabaseTo(backups.path(), kWhen.addSecs(1));
        ASSERT_TRUE(big.ok());
        ASSERT_TRUE(QFile::copy(big.value(), oneByteShort));
        QFile f(oneByteShort);
        ASSERT_TRUE(f.resize(f.size() - 1));
        ASSERT_TRUE(data::DeleteRecord("delete from tb_Customer where CustomerName like ?",
                                       {QStringLiteral("客户%")}));
    }
    const struct {
        QString file;
        QString reason;  // part of the refusal
    } cases[] = {
        {oneByteShort, QStringLiteral("损坏")},
        {variant("columns.bak",
                 {"drop table tb_Customer",
                  "create table tb_Customer (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "CustomerName TEXT)",
                  "CREATE INDEX ix_Customer_Name ON tb_Customer (lower(CustomerName))"}),
         QStringLiteral("数据表“tb_customer”的列")},
        {variant("trigger.bak", {"create trigger t_spy after insert on tb_DeliveryMain begin "
                                 "delete from tb_Customer; end"}),
         QStringLiteral("触发器“t_spy”")},
        {variant("view.bak", {"create view v_users as select * from tb_User"}),
         QStringLiteral("视图“v_users”")},
        {variant("table.bak", {"create table tb_Extra (x)"}), QStringLiteral("数据表“tb_extra”")},
        {variant("index.bak", {"drop index ix_User_Name",
                               "create unique index ix_User_Name on tb_User (Status)"}),
         QStringLiteral("索引“ix_user_name”")},
        {variant("nologin.bak", {"update tb_User set Status = '失效'"}),
         QStringLiteral("没有可以登录的有效用户")},
        {variant("newer.bak", {"update tarnex_schema set version = 999"}),
         QStringLiteral("更新版本")},
        {backups.path() + "/missing.bak", QStringLiteral("文件不存在")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const data::Expected<bool> result = restore(c.file);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().contains(c.reason)) << result.error().toStdString();
        EXPECT_EQ(customers(), (QStringList{"备份时的客户", "现在的客户"}));
        EXPECT_EQ(QDir(data::DataDir()).entryList({"Data.db.*"}, QDir::Files), QStringList{});
        // The file check alone knows all but the login.
        if (!c.file.endsWith("nologin.bak")) {
            EXPECT_FALSE(data::CheckBackupFile(c.file).ok());
        }
    }
    EXPECT_TRUE(failures.messages.isEmpty()) << failures.messages.join("\n").toStdString();
}

// A backup taken as a write-ahead-logged file plus its "-wal": the rows that are only in
// the log come back too.
TEST_F(BackupRestoreTest, RowsInTheWriteAheadLogOfABackupAreRestored) {
    const QString live = backups.path() + "/live.db";
    ASSERT_TRUE(QFile::copy(good, live));
    runOn(live,
          {"pragma journal_mode=wal", "pragma wal_autocheckpoint=0",
           "insert into tb_Customer (CustomerName) values ('只在日志里的客户')"},
          true);
    const QString copied = backups.path() + "/copied.bak";
    ASSERT_TRUE(QFile::copy(live, copied));
    ASSERT_TRUE(QFile::copy(live + "-wal", copied + "-wal"));
    ASSERT_GT(QFileInfo(copied + "-wal").size(), 0);
    closeFixture(live);

    const data::Expected<bool> result = restore(copied);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(customers(), (QStringList{"备份时的客户", "只在日志里的客户"}));
    // The chosen backup is left as it was found.
    EXPECT_TRUE(QFileInfo::exists(copied + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(copied + "-shm"));
    EXPECT_EQ(QDir(data::DataDir()).entryList({"Data.db.*"}, QDir::Files), QStringList{});
}

TEST_F(BackupRestoreTest, GoodBackupReplacesTheDatabaseAndItsLog) {
    ASSERT_TRUE(data::CheckBackupFile(good).ok());
    const data::Expected<bool> result = restore(good);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(customers(), QStringList{"备份时的客户"});
    // Storing goes on at once on the restored file.
    addCustomer(QStringLiteral("恢复后的客户"));
    data::CloseConnections();
    EXPECT_EQ(customers(), (QStringList{"备份时的客户", "恢复后的客户"}));
    EXPECT_TRUE(failures.messages.isEmpty());
}

}  // namespace
