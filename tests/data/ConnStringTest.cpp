/*
 * Tests password scrambling and the connection strings built from settings, each test in its own
 * temporary data folder. Settings go in through WriteConfigString, results come back from
 * EncryptString, DecryptString and GetConnString, and the fixture's FailureRecorder lets a test
 * require no reports or exactly one.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/IniHelper.h"
#include "support/TestSupport.h"

using namespace data;

namespace {

class ConnStringTest : public ::testing::Test {
protected:
    // Every config write and DatabasePath in the test then resolve inside this fixture's temporary
    // folder.
    void SetUp() override { SetDataDir(dir.path()); }
    QTemporaryDir dir;
    testsupport::FailureRecorder failures;
};

TEST_F(ConnStringTest, ScrambledPasswordsRoundTrip) {
    const QString key = PasswordKey();
    EXPECT_EQ(key.size(), 13);
    for (const QString& plain : {QString("sa"), QString("P@ss w0rd!~"), QString("x")}) {
        // Each text is scrambled from the lowest, a middle and the highest first byte; decryption
        // must recover it every time.
        for (unsigned char first : {0x00, 0x5A, 0xFF}) {
            const QString scrambled = EncryptString(plain, key, first);
            ASSERT_FALSE(scrambled.isEmpty());
            EXPECT_EQ(DecryptString(scrambled, key), plain) << scrambled.toStdString();
        }
    }
    EXPECT_TRUE(failures.messages.isEmpty());
}

TEST_F(ConnStringTest, MalformedScrambledTextIsReportedAndGivesEmptyText) {
    for (const QString& bad : {QString("AB"), QString("A"), QString("ZZ41"), QString("41G1")}) {
        // Cleared for each input, so the count of one checks this input alone.
        failures.messages.clear();
        EXPECT_EQ(DecryptString(bad, PasswordKey()), "") << bad.toStdString();
        ASSERT_EQ(failures.messages.size(), 1);
        EXPECT_TRUE(
            failures.messages[0].startsWith(QStringLiteral("函数名：DecryptString\r异常类名：")));
    }
}

TEST_F(ConnStringTest, ServerKindsBuildTheirConnectionStrings) {
    const QString pw = EncryptString("secret", PasswordKey());
    WriteConfigString("mssql", "DataSource", "srv");
    WriteConfigString("mssql", "Database", "db");
    WriteConfigString("mssql", "UserID", "sa");
    // Empty here, so the string shows an empty PassWord and nothing gets unscrambled.
    WriteConfigString("mssql", "Password", "");
    WriteConfigString("sybase_oledb", "DataSource", "ase");
    WriteConfigString("sybase_oledb", "UserID", "u");
    WriteConfigString("sybase_oledb", "Password", pw);
    WriteConfigString("sybase_odbc", "DataSource", "dsn1");
    WriteConfigString("sybase_odbc", "UserID", "u2");
    WriteConfigString("sybase_odbc", "Password", pw);

    EXPECT_EQ(GetConnString("MSSQL"),
              "Provider= SQLOLEDB.1; PassWord = ;Persist Security Info = True; User ID = sa; "
              "Initial Catalog = db; Data Source = srv;");
    EXPECT_EQ(GetConnString("sybase_oledb"),
              "Provider=Sybase.ASEOLEDBProvider;Data Source=ase;Password=secret;User ID=u;"
              "Connect Timeout=60;");
    EXPECT_EQ(GetConnString("sybase_odbc"),
              "prodiver={Sybase ASE ODBC Driver};dsn=dsn1;uid=u2;pwd=secret");
    // An unconfigured kind gives an empty string without a report.
    EXPECT_EQ(GetConnString("oracle"), "");
    // This kind needs no settings: its data source is the test folder's DatabasePath().
    EXPECT_TRUE(GetConnString("access").startsWith("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                                   DatabasePath()));
    EXPECT_TRUE(GetConnString("access").endsWith("Jet OLEDB:Database Password=\"mub&rke\";"));
    EXPECT_TRUE(failures.messages.isEmpty());  // the empty password was never unscrambled
}

}  // namespace
