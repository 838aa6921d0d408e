#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Text rows of one query on a file, read by a connection of the test's own; "?" when the
// file cannot be read.
QStringList readFile(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return {"?"};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) rows << "?";
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The database runs with a write-ahead log, so the newest rows live in Data.db-wal until a
// checkpoint. The backup has them, and is one file that needs no log beside it.
TEST_F(BackupRestoreTest, TheBackupHoldsTheRowsThatAreOnlyInTheLog) {
    EXPECT_EQ(data::GetColumnList("pragma journal_mode"), QStringList{"wal"});
    addCustomer(QStringLiteral("只在日志里的客户"));
    QTemporaryDir apart;
    ASSERT_TRUE(QFile::copy(data::DatabasePath(), apart.path() + "/main-only.db"));
    const char* names = "select CustomerName from tb_Customer order by ID";
    ASSERT_FALSE(readFile(apart.path() + "/main-only.db", names)
                     .contains(QStringLiteral("只在日志里的客户")));

    const auto written = data::BackupDatabaseTo(backups.path(), kWhen.addSecs(60));
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    const QString alone = apart.path() + "/alone.bak";
    ASSERT_TRUE(QFile::copy(written.value(), alone));
    EXPECT_EQ(readFile(alone, names),
              (QStringList{"备份时的客户", "现在的客户", "只在日志里的客户"}));
    EXPECT_EQ(readFile(alone, "pragma journal_mode"), QStringList{"delete"});
    EXPECT_FALSE(QFileInfo::exists(written.value() + "-wal"));
}

// Another instance has the database open, with a row of its own still in the log, while
// this one restores. The old log goes with the old file, the restored file gets none of it,
// and when the other instance lets go of the old file it leaves the new file's log alone:
// it then reads what was stored after the restore.
TEST_F(BackupRestoreTest, RestoreWhileAnotherInstanceHasTheDatabaseOpen) {
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    data::CloseConnections();  // a connection must not be shared with the child
    const pid_t child = ::fork();
    if (child == 0) {
        char go = 0;
        const bool added = data::InsertRecord("insert into tb_Customer (CustomerName) values (?)",
                                              {QStringLiteral("另一实例的客户")});
        const bool told = ::write(toParent[1], added ? "r" : "x", 1) == 1;
        if (!told || ::read(toChild[0], &go, 1) != 1) ::_exit(3);
        const QByteArray seen = customers().join('|').toUtf8() + '\n';
        const bool answered = ::write(toParent[1], seen.constData(), seen.size()) == seen.size();
        data::CloseConnections();
        ::_exit(answered ? 0 : 4);
    }
    char ready = 0;
    ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'r');

    const data::Expected<bool> result = restore(good);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    addCustomer(QStringLiteral("恢复后的客户"));
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    QByteArray seen;
    char buffer[512];
    for (ssize_t n; !seen.endsWith('\n') && (n = ::read(toParent[0], buffer, sizeof buffer)) > 0;)
        seen.append(buffer, n);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(QString::fromUtf8(seen).trimmed(), QStringLiteral("备份时的客户|恢复后的客户"));
    data::CloseConnections();
    EXPECT_EQ(customers(), (QStringList{"备份时的客户", "恢复后的客户"}));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

}  // namespace
