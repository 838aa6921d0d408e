#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <ostream>
#include <string>

#include "data/FailureReporter.h"

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testsupport {

// Collects the data layer's failure messages instead of showing them.
class FailureRecorder {
public:
    FailureRecorder();
    ~FailureRecorder();
    QStringList messages;

private:
    data::FailureSink previous_;
};

// True when a throwaway PostgreSQL server was started for this run.
bool PostgresAvailable();

// A fresh data folder for one test, provisioned and selected, on SQLite or on the test
// PostgreSQL server (whose public schema is emptied first). Also fixes the clock when asked.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Call from SetUp of a derived fixture (before provisioning happens) to use PostgreSQL.
    virtual QString kind() const { return QStringLiteral("access"); }

    // Fixes data::Now() for the rest of the test.
    void fixClock(const QDateTime& now);

    QString dir() const { return dir_.path(); }
    QTemporaryDir dir_;
    FailureRecorder failures;
};

// Same fixture on PostgreSQL; tests derived from it must have "Postgres" in their name.
class PostgresDataFolderTest : public DataFolderTest {
protected:
    QString kind() const override { return QStringLiteral("postgresql"); }
};

// The one way to run a test on both databases: derive the fixture from BothDatabasesTest,
// write TEST_P(Fixture, Name) and instantiate it once with TARNEX_ON_BOTH_DATABASES(Fixture).
// The test then runs as .../Sqlite and again as .../Postgres (the PostgreSQL run of ctest
// picks the latter).
class BothDatabasesTest : public DataFolderTest, public ::testing::WithParamInterface<QString> {
protected:
    QString kind() const override { return GetParam(); }
};
std::string KindTestName(const ::testing::TestParamInfo<QString>& info);

#define TARNEX_ON_BOTH_DATABASES(Fixture)                                                          \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Kinds, Fixture, ::testing::Values(QStringLiteral("access"), QStringLiteral("postgresql")), \
        testsupport::KindTestName)

// The first column of the first row of a query (a count), -1 when it fails.
int QueryCount(const QString& sql, const QVariantList& params = {});

// Writes the [postgresql] section for the test server into the current Config.ini.
void WritePostgresSettings();
// Empties the test server's schema.
void ResetPostgres();

}  // namespace testsupport
