/*
 * Provides the shared test plumbing. A recorder installs its own failure sink for as long as it
 * lives and then restores the previous one. Two helpers point the data layer at a PostgreSQL test
 * server taken from environment variables and empty that server's public schema. Before each test,
 * the fixture closes open connections, selects a temporary data folder and provisions it. For
 * PostgreSQL, SetUp writes the settings and resets the schema before provisioning, so provisioning
 * starts from an empty schema. TearDown clears any fixed clock and closes connections.
 */
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/Clock.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "data/Provisioning.h"

namespace testsupport {

FailureRecorder::FailureRecorder() {
    // The lambda captures this, so the recorder must outlive every failure reported while its sink
    // is installed.
    previous_ = data::SetFailureSink([this](const QString& m) { messages << m; });
}

FailureRecorder::~FailureRecorder() { data::SetFailureSink(previous_); }

std::string KindTestName(const ::testing::TestParamInfo<QString>& info) {
    // Any kind other than "postgresql" is named Sqlite, which gives the .../Sqlite and
    // .../Postgres name suffixes.
    return info.param == QLatin1String("postgresql") ? "Postgres" : "Sqlite";
}

bool PostgresAvailable() { return !qEnvironmentVariableIsEmpty("TARNEX_TEST_PG_HOST"); }

void WritePostgresSettings() {
    data::WriteConfigString("Main", "DatabaseKind", "postgresql");
    data::WriteConfigString("postgresql", "Host", qEnvironmentVariable("TARNEX_TEST_PG_HOST"));
    data::WriteConfigString("postgresql", "Port", qEnvironmentVariable("TARNEX_TEST_PG_PORT"));
    data::WriteConfigString("postgresql", "Database",
                            qEnvironmentVariable("TARNEX_TEST_PG_DATABASE"));
    data::WriteConfigString("postgresql", "UserID", qEnvironmentVariable("TARNEX_TEST_PG_USER"));
}

void ResetPostgres() {
    QSqlDatabase db = data::Connection("postgresql");
    QSqlQuery q(db);
    q.exec("DROP SCHEMA public CASCADE");
    q.exec("CREATE SCHEMA public");
}

void DataFolderTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    // Connections from an earlier test are closed before the data folder changes.
    data::CloseConnections();
    data::SetDataDir(dir_.path());
    if (kind() == QLatin1String("postgresql")) {
        if (!PostgresAvailable()) GTEST_SKIP() << "no PostgreSQL test server in this run";
        WritePostgresSettings();
        ResetPostgres();
    }
    const auto result = data::ProvisionDataDir(dir_.path());
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
}

void DataFolderTest::TearDown() {
    // An empty function undoes fixClock.
    data::SetClock({});
    data::CloseConnections();
}

void DataFolderTest::fixClock(const QDateTime& now) {
    data::SetClock([now] { return now; });
}

int QueryCount(const QString& sql, const QVariantList& params) {
    QSqlQuery q;
    // Returns -1 both when the query fails and when it yields no row.
    if (!data::GetQuery(q, sql, params) || !q.next()) return -1;
    return q.value(0).toInt();
}

}  // namespace testsupport
