/*
 * Tests the backup, restore and backup-folder actions end to end against a database file, with the
 * ShellTest fixture's recorders standing in for the dialogs. Each test fixes the clock so that
 * backup file names are predictable. It then reads back what the recorder got (messages, file
 * dialogs, opened folders, requests to end the program) and checks the database on disk. Restore
 * tests compare the raw database bytes before and after, to show that a refused or failed restore
 * changes nothing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "ShellTestSupport.h"
#include "app/DatabaseBackup.h"
#include "app/NavigationBar.h"
#include "app/NavigationFrames.h"
#include "app/TfrmMain.h"
#include "data/BackupRestore.h"
#include "data/Clock.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/IniHelper.h"

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 8, 9));

class DatabaseBackupTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(backups.isValid());
        // The backup folder is a subfolder that does not exist yet, so the first backup has to
        // create it.
        folder = backups.path() + QStringLiteral("/备份");
        data::WriteConfigString("Main", "BackupFolder", folder);
        fixClock(kNow);
    }

    static void addCustomer(const QString& name) {
        ASSERT_TRUE(
            data::InsertRecord("insert into tb_Customer (CustomerName) values (?)", {name}));
    }
    static QStringList customers() {
        return data::GetColumnList("select CustomerName from tb_Customer order by ID");
    }
    // The first line of every message shown (the rest says where or why).
    QStringList heads() const {
        QStringList out;
        // section('\r', 0, 0) keeps the text before the first carriage return, or the whole text
        // when there is none.
        for (const QString& t : ui.texts()) out << t.section('\r', 0, 0);
        return out;
    }
    QStringList backupFiles() const {
        return QDir(folder).entryList({"*.bak"}, QDir::Files, QDir::Name);
    }
    QString makeBackup() {
        // Writes a backup named from data::Now(), which the fixed clock controls, and returns its
        // path, or empty text after recording a failed expectation.
        const auto written = data::BackupDatabaseTo(folder, data::Now());
        EXPECT_TRUE(written.ok()) << written.error().toStdString();
        return written.ok() ? written.value() : QString();
    }
    static QByteArray databaseBytes() {
        // The connections are closed before reading, so the bytes are read with no connection open
        // on the file; the later customers() query in expectRestoreFailedAndNothingChanged still
        // succeeds.
        data::CloseConnections();
        QFile f(data::DatabasePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void expectRestoreFailedAndNothingChanged(const QByteArray& before) {
        ASSERT_FALSE(ui.messages.isEmpty());
        EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
        EXPECT_EQ(heads().last(), QStringLiteral("恢复数据库失败！"));
        EXPECT_TRUE(ui.last()->text.contains(QStringLiteral("原因：")));
        EXPECT_EQ(endRequests, 0);
        EXPECT_EQ(databaseBytes(), before);
        EXPECT_EQ(customers(), QStringList{"现在的客户"});  // and it still opens
        // A refused restore leaves no staging file beside the database.
        EXPECT_FALSE(QFileInfo::exists(data::DatabasePath() + ".restoring"));
    }

    QTemporaryDir backups;
    QString folder;
};

TEST_F(DatabaseBackupTest, BackupWritesAConsistentCopyNamedAfterTheTime) {
    addCustomer("甲");
    // An open read on the program's connection does not stand in the way.
    QSqlQuery open;
    ASSERT_TRUE(data::GetQuery(open, "select CustomerName from tb_Customer"));
    ASSERT_TRUE(open.next());

    app::DoBackupDatabase();
    ASSERT_EQ(heads(), QStringList{"备份数据库成功！"});
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Info);
    EXPECT_EQ(backupFiles(), QStringList{"Data_2024-03-05-070809.bak"});
    const QString file = folder + "/Data_2024-03-05-070809.bak";
    // The message says where the copy went.
    EXPECT_TRUE(ui.last()->text.endsWith(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(data::CheckBackupFile(file).ok());
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "backup-copy");
        copy.setDatabaseName(file);
        ASSERT_TRUE(copy.open());
        QSqlQuery q(copy);
        ASSERT_TRUE(q.exec("select CustomerName from tb_Customer"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("甲"));
    }
    QSqlDatabase::removeDatabase("backup-copy");
}

TEST_F(DatabaseBackupTest, BackupInTheSameSecondFailsWithoutOverwriting) {
    app::DoBackupDatabase();
    const QString file = folder + "/Data_2024-03-05-070809.bak";
    // The size and modification time are taken now, so that the checks below show the second
    // attempt did not touch the file.
    const QDateTime written = QFileInfo(file).lastModified();
    const qint64 size = QFileInfo(file).size();
    addCustomer("乙");
    app::DoBackupDatabase();
    EXPECT_EQ(heads(), (QStringList{"备份数据库成功！", "备份数据库失败！"}));
    EXPECT_TRUE(ui.last()->text.contains(QStringLiteral("备份文件已存在")));
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);

    // With the clock fixed at 07:08:09 the file name ends in 070809; three seconds later it ends
    // in 070812, so this backup succeeds beside the first.
    fixClock(kNow.addSecs(3));
    app::DoBackupDatabase();
    EXPECT_EQ(backupFiles(),
              (QStringList{"Data_2024-03-05-070809.bak", "Data_2024-03-05-070812.bak"}));
}

TEST_F(DatabaseBackupTest, BackupFolderThatCannotBeMadeFails) {
    // A plain file sits where a directory is needed, which makes the backup folder path impossible
    // to create.
    QFile blocker(backups.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    data::WriteConfigString("Main", "BackupFolder", blocker.fileName() + "/sub");
    app::DoBackupDatabase();
    EXPECT_EQ(heads(), QStringList{"备份数据库失败！"});
    EXPECT_TRUE(ui.last()->text.contains(QStringLiteral("无法创建备份目录")));
}

TEST_F(DatabaseBackupTest, DefaultBackupFolderIsUnderDocuments) {
    data::WriteConfigString("Main", "BackupFolder", "");
    EXPECT_TRUE(data::BackupFolder().endsWith("/Tarnex送货单打印软件数据库备份"));
    EXPECT_EQ(data::BackupFolder(), data::DefaultBackupFolder());
}

TEST_F(DatabaseBackupTest, OrdinaryUserGetsOnlyTheRightsTips) {
    // An empty power (nobody logged in) and an ordinary user's power both get only the tips.
    for (const QString& power : {QString(), QStringLiteral("普通用户")}) {
        ui.messages.clear();
        logInAs(power);
        app::DoRestoreDatabase(nullptr);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.last()->kind, ui::MessageKind::Tip);
        EXPECT_EQ(ui.last()->title, QStringLiteral("提示"));
        EXPECT_EQ(ui.last()->text, ui::RightsTipsText());
        EXPECT_TRUE(ui.dialogs.isEmpty());
        EXPECT_EQ(endRequests, 0);
    }
}

TEST_F(DatabaseBackupTest, AnsweringNoOrCancellingChangesNothing) {
    logInAs("管理员");
    const QString backup = makeBackup();
    addCustomer("现在的客户");
    const QByteArray before = databaseBytes();

    // Answering No to the confirmation must stop before the file dialog, even with a file answer
    // ready.
    ui.confirmAnswers = {false};
    ui.fileAnswers = {backup};
    app::DoRestoreDatabase(nullptr);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Confirm);
    EXPECT_EQ(ui.last()->text, app::RestoreConfirmText());
    EXPECT_TRUE(ui.dialogs.isEmpty());

    // With no confirm answer queued, the recorder lets the confirmation pass, as the file dialog
    // counted below shows; with no file answer, the dialog returns empty text.
    ui.fileAnswers.clear();  // the dialog is cancelled
    app::DoRestoreDatabase(nullptr);
    EXPECT_EQ(ui.messages.size(), 2);
    ASSERT_EQ(ui.dialogs.size(), 1);
    // The recorded dialog text ends with a filter naming *.bak files.
    EXPECT_TRUE(ui.dialogs.first().endsWith("*.bak)"));
    EXPECT_EQ(endRequests, 0);
    EXPECT_EQ(databaseBytes(), before);
}

TEST_F(DatabaseBackupTest, GoodRestoreReplacesTheDatabaseAndEndsTheProgram) {
    logInAs("管理员");
    addCustomer("备份时的客户");
    const QString backup = makeBackup();
    addCustomer("备份后的客户");

    ui.fileAnswers = {backup};
    app::DoRestoreDatabase(nullptr);
    EXPECT_EQ(ui.texts(),
              (QStringList{app::RestoreConfirmText(), "恢复数据库成功，请重新运行程序！"}));
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Info);
    // A good restore asks once for the program to end, so the replaced file is used only after a
    // restart.
    EXPECT_EQ(endRequests, 1);
    EXPECT_EQ(customers(), QStringList{"备份时的客户"});
    // The chosen backup is left in place.
    EXPECT_TRUE(QFileInfo::exists(backup));
    // Nothing is left beside the database (its -wal and -shm are its own).
    EXPECT_EQ(QDir(data::DataDir()).entryList({"Data.db", "Data.db.*"}, QDir::Files),
              QStringList{"Data.db"});
}

TEST_F(DatabaseBackupTest, RestoreRefusesFilesThatAreNotOurDatabase) {
    logInAs("管理员");
    addCustomer("现在的客户");
    const QByteArray before = databaseBytes();

    const QString text = backups.path() + "/text.bak";
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("这不是数据库\n");
    t.close();

    const QString foreign = backups.path() + "/foreign.bak";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("create table tb_Customer (ID integer, CustomerName text)");
    }
    QSqlDatabase::removeDatabase("foreign");

    // Our database cut short: the header is there, the rest is missing.
    const QString truncated = backups.path() + "/truncated.bak";
    // A real backup cut to half its size keeps a valid header but loses the rest.
    QFile::copy(makeBackup(), truncated);
    QFile cut(truncated);
    ASSERT_TRUE(cut.resize(cut.size() / 2));

    // Covers a text file, a database holding only a tb_Customer table, a truncated copy, and a
    // path that does not exist.
    for (const QString& file :
         {text, foreign, truncated, backups.path() + QStringLiteral("/missing.bak")}) {
        ui.messages.clear();
        ui.fileAnswers = {file};
        app::DoRestoreDatabase(nullptr);
        // The trace stays in force for the expectations that follow it in this iteration.
        SCOPED_TRACE(file.toStdString());
        expectRestoreFailedAndNothingChanged(before);
    }
}

TEST_F(DatabaseBackupTest, RestoreThatCannotPutTheCopyInPlaceKeepsTheDatabase) {
    logInAs("管理员");
    const QString backup = makeBackup();
    addCustomer("现在的客户");
    const QByteArray before = databaseBytes();
    // Something in the way of the staging copy.
    ASSERT_TRUE(QDir().mkpath(data::DatabasePath() + ".restoring/x"));
    ui.fileAnswers = {backup};
    app::DoRestoreDatabase(nullptr);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(heads().last(), QStringLiteral("恢复数据库失败！"));
    EXPECT_EQ(endRequests, 0);
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(customers(), QStringList{"现在的客户"});
}

TEST_F(DatabaseBackupTest, OpenBackupFolderOnlyWhenItExists) {
    // Before any backup the folder does not exist, so nothing is opened.
    app::DoOpenBackupFolder();
    EXPECT_TRUE(ui.openedFolders.isEmpty());
    app::DoBackupDatabase();
    app::DoOpenBackupFolder();
    EXPECT_EQ(ui.openedFolders, QStringList{folder});
}

TEST_F(DatabaseBackupTest, DatabaseFrameEntriesRunTheActions) {
    app::TfrmMain main;
    // Opens frame 2, whose entries include the three database actions.
    main.sfrmbr1->setOpen(2, true);
    auto* frame = qobject_cast<app::TframNavigation*>(main.sfrmbr1->frame(2));
    ASSERT_NE(frame, nullptr);
    frame->clickEntry("备份数据库");
    frame->sTreeView1Click();  // a click while the entry stays selected backs up
                               // again
    fixClock(kNow.addSecs(1));
    // One second later the file name differs and the click backs up again; the middle attempt
    // failed because its file already existed.
    frame->sTreeView1Click();
    EXPECT_EQ(heads(), (QStringList{"备份数据库成功！", "备份数据库失败！", "备份数据库成功！"}));
    frame->clickEntry("打开备份目录");
    EXPECT_EQ(ui.openedFolders, QStringList{folder});
    // Restore ends at the rights tips, since this test logs nobody in as administrator.
    frame->clickEntry("还原数据库");
    EXPECT_EQ(ui.last()->text, ui::RightsTipsText());
}

TEST_F(DatabaseBackupTest, DoubleClickOnBackupMakesOneBackup) {
    app::TfrmMain main;
    main.resize(1000, 700);
    main.show();
    main.sfrmbr1->setOpen(2, true);
    auto* frame = qobject_cast<app::TframNavigation*>(main.sfrmbr1->frame(2));
    QTreeWidget* tree = frame->sTreeView1;
    QApplication::processEvents();
    // The centre of the second top-level item, which the expected message shows is the backup
    // entry.
    const QPoint at = tree->visualItemRect(tree->topLevelItem(1)).center();
    // What the window system delivers for a double click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // Release events carry no button still held; the press and the double-click carry the left
        // button.
        QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    }
    // The double-click event that follows the first click must not start a second backup.
    EXPECT_EQ(heads(), QStringList{"备份数据库成功！"});
    // The next single click acts again.
    fixClock(kNow.addSecs(1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(heads(), (QStringList{"备份数据库成功！", "备份数据库成功！"}));
}

// On a database server the program does not copy files: it points to the
// server's tools.
TEST_F(DatabaseBackupTest, ServerDatabasePointsToTheServerTools) {
    // A server database kind makes both actions answer with a tip naming the server's own tools,
    // before any dialog or folder work.
    data::WriteConfigString("Main", "DatabaseKind", "postgresql");
    logInAs("管理员");
    app::DoBackupDatabase();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Tip);
    EXPECT_TRUE(ui.last()->text.contains("pg_dump"));
    ui.fileAnswers = {folder + "/x.bak"};
    app::DoRestoreDatabase(nullptr);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Tip);
    EXPECT_TRUE(ui.last()->text.contains("pg_restore"));
    EXPECT_TRUE(ui.dialogs.isEmpty());
    EXPECT_EQ(endRequests, 0);
    // No backup folder is created for a server database.
    EXPECT_FALSE(QFileInfo::exists(folder));
    data::WriteConfigString("Main", "DatabaseKind", "access");
}

}  // namespace
