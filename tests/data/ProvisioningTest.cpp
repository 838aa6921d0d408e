/*
 * Checks that provisioning a data folder creates the tables, fixed rows, config keys, template
 * folder and schema version, keeps what the user stored when run again, and refuses broken or
 * foreign files without changing them. The fixture's folder is checked directly through the data
 * helpers. The refusal cases each build a fresh temporary folder, compare a SHA-256 of the bad
 * file before and after ProvisionDataDir, and close connections in between. When the build defines
 * TARNEX_EXE, the same rules are checked through the program's --init command run as a child
 * process.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "data/PasswordHash.h"
#include "data/Provisioning.h"
#include "data/Schema.h"
#include "support/TestSupport.h"

using namespace data;

namespace {

// Hashes the whole file with SHA-256. A file that cannot be opened gives an empty array, so a
// missing file hashes the same before and after.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class ProvisioningTest : public testsupport::DataFolderTest {};

TEST_F(ProvisioningTest, FreshFolderHoldsTablesFixedRowsAndNumberKeys) {
    QStringList tables;
    // Copied into a QStringList so the names can be matched ignoring case, whatever case the
    // driver reports.
    for (const QString& t : Connection().tables()) tables << t;
    for (const char* t :
         {"tb_DeliveryMain", "tb_DeliveryDetail", "tb_Customer", "tb_Product", "tb_ProductUnit",
          "tb_Remark", "tb_User", "tb_Setting", "tb_PrintSetting"}) {
        EXPECT_TRUE(tables.contains(t, Qt::CaseInsensitive)) << t;
    }
    EXPECT_EQ(GetColumnList("select Content from tb_Setting where Item = ?", {"DirectLogin"}),
              QStringList{"0"});
    QSqlQuery q;
    // The loop-free reads below rely on exactly one user row, which the final q.next() confirms.
    ASSERT_TRUE(GetQuery(q, "select UserName, RealName, PWD, Power, Status from tb_User"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "admin");
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("管理员"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("有效"));
    EXPECT_NE(q.value(2).toString(), "");  // a hash, not the empty password itself
    // The stored hash must accept the empty password and reject the user name, so the admin starts
    // with an empty password.
    EXPECT_TRUE(VerifyPassword(q.value(2).toString(), ""));
    EXPECT_FALSE(VerifyPassword(q.value(2).toString(), "admin"));
    EXPECT_FALSE(q.next());
    ASSERT_TRUE(GetQuery(q, "select DeliveryTitle from tb_PrintSetting where ID = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).toString().isEmpty());

    // The default passed is "?" so a missing key fails instead of matching an empty stored value.
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOPreDate", "?"), "0");
    // Seven digits, starting from 1.
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOBeginNum", "?"), "0000001");
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOPreCustom", "?"), "");
    EXPECT_TRUE(QDir(TemplateDir()).exists());
    // A fresh folder records the schema version this build expects.
    EXPECT_EQ(StoredSchemaVersion(), kSchemaVersion);
}

TEST_F(ProvisioningTest, SecondRunKeepsWhatTheUserStored) {
    // User data in a table and in Config.ini; both must survive a second provisioning.
    ASSERT_TRUE(InsertRecord("insert into tb_Customer (Code, CustomerName) values (?, ?)",
                             {"c1", QStringLiteral("张三")}));
    WriteConfigString("Main", "DeliveryNOBeginNum", "0000042");
    WriteConfigString("Main", "DeliveryNOPreCustom", "X");
    CloseConnections();

    ASSERT_TRUE(ProvisionDataDir(dir()).ok());
    EXPECT_EQ(GetColumnList("select CustomerName from tb_Customer"),
              QStringList{QStringLiteral("张三")});
    // Still one user: the fixed admin row is not inserted again.
    EXPECT_EQ(GetColumnList("select count(*) from tb_User"), QStringList{"1"});
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOBeginNum", ""), "0000042");
    EXPECT_EQ(ReadConfigString("Main", "DeliveryNOPreCustom", ""), "X");
}

// Bad input is refused with a message and left exactly as it was.
TEST(ProvisioningRefusalTest, ForeignOrBrokenFilesAreLeftUntouched) {
    // name labels the case in failure output, prepare writes the bad file into the folder, and
    // changedFile names the file whose bytes must stay the same.
    struct Case {
        const char* name;
        std::function<void(const QString& dir)> prepare;
        const char* changedFile;
    };
    const Case cases[] = {
        {"garbage Config.ini",
         [](const QString& d) {
             QFile f(d + "/Config.ini");
             f.open(QIODevice::WriteOnly);
             // A byte string with no INI structure.
             f.write(
                 "\x7f"
                 "ELF\x02\x01 random garbage\n@@@@\n");
         },
         "Config.ini"},
        {"Data.db that is not a database",
         [](const QString& d) {
             QFile f(d + "/Data.db");
             f.open(QIODevice::WriteOnly);
             // 4096 bytes of 'x', so the file has content but no database header.
             f.write(QByteArray(4096, 'x'));
         },
         "Data.db"},
        {"Data.db of another program",
         [](const QString& d) {
             {
                 // A separate named connection, so the program's own connections are not touched.
                 QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                 db.setDatabaseName(d + "/Data.db");
                 db.open();
                 QSqlQuery(db).exec("create table invoices (id integer, amount real)");
                 QSqlQuery(db).exec("insert into invoices values (1, 9.5)");
                 // The inner block ends the QSqlDatabase object's life before removeDatabase,
                 // which Qt requires for the connection to be removed cleanly.
                 db.close();
             }
             QSqlDatabase::removeDatabase("foreign");
         },
         "Data.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new temporary folder per case, removed when the iteration ends, so the cases cannot
        // affect each other.
        QTemporaryDir dir;
        c.prepare(dir.path());
        const QString file = dir.path() + "/" + c.changedFile;
        const QByteArray before = fileHash(file);
        const auto result = ProvisionDataDir(dir.path());
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error().isEmpty());
        // Whatever provisioning opened is closed before the file is hashed again.
        CloseConnections();
        EXPECT_EQ(fileHash(file), before);
    }
}

#ifdef TARNEX_EXE
TEST(ProvisioningRefusalTest, InitCommandProvisionsAndIsRepeatable) {
    const QString exe = QStringLiteral(TARNEX_EXE);
    QTemporaryDir dir;
    const QString target = dir.path() + "/new/folder";
    // The first run creates the nested folder that does not exist yet; the second proves a
    // provisioned folder is accepted again.
    for (int run = 0; run < 2; ++run) {
        QProcess p;
        p.start(exe, {"--data-dir", target, "--init"});
        // The wait is 60000 ms; a run that hangs fails the test instead of blocking it.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(QFile::exists(target + "/Data.db"));
    EXPECT_TRUE(QFile::exists(target + "/Config.ini"));
    QFile f(target + "/Config.ini");
    f.open(QIODevice::WriteOnly);
    f.write("nonsense line without an equals sign\n");  // ignored, as the profile functions do
    f.close();
    QProcess accepted;
    accepted.start(exe, {"--data-dir", target, "--init"});
    ASSERT_TRUE(accepted.waitForFinished(60000));
    EXPECT_EQ(accepted.exitCode(), 0);
    f.open(QIODevice::WriteOnly);
    // Control bytes make the file unreadable as configuration, so this run must exit non-zero and
    // say why on stderr.
    f.write("\x01\x02 binary\n");
    f.close();
    QProcess p;
    p.start(exe, {"--data-dir", target, "--init"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_FALSE(p.readAllStandardError().isEmpty());
}

#endif

}  // namespace
