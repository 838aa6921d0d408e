/*
 * Checks the parameterised data-access helpers, existence lookups, failure reports and
 * transactions on both backends. Statements use '?' placeholders filled from a value list in
 * order. The tests expect Insert, Update and Delete to give false without a report when no row is
 * touched, and every real failure to leave one message in the recorder.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "support/TestSupport.h"

using namespace data;

namespace {

// Every data-layer test runs on the embedded database and on the PostgreSQL test server.
class DataAccessTest : public testsupport::BothDatabasesTest {};
// Instantiates each TEST_P below once per database backend.
TARNEX_ON_BOTH_DATABASES(DataAccessTest);

TEST_P(DataAccessTest, ExecSqlReportsAffectedRowsWithoutMessages) {
    EXPECT_TRUE(
        InsertRecord("insert into tb_ProductUnit (Name) values (?)", {QStringLiteral("箱")}));
    EXPECT_TRUE(UpdateRecord("update tb_ProductUnit set Name = ? where Name = ?",
                             {QStringLiteral("件"), QStringLiteral("箱")}));
    // ID 99999 matches no row, so false here means zero rows changed, not an error; the final
    // check confirms no message.
    EXPECT_FALSE(UpdateRecord("update tb_ProductUnit set Name = ? where ID = ?", {"x", 99999}));
    EXPECT_FALSE(DeleteRecord("delete from tb_ProductUnit where ID = ?", {99999}));
    EXPECT_TRUE(failures.messages.isEmpty());
}

TEST_P(DataAccessTest, ValuesAreBoundNeverSpliced) {
    // Quotes, a statement end and a comment marker: spliced into the SQL text this would break it,
    // so reading it back intact shows it was bound.
    const QString tricky = QStringLiteral("O'Neil \"老王\" '); drop table tb_Customer; --");
    ASSERT_TRUE(
        InsertRecord("insert into tb_Customer (Code, CustomerName) values (?, ?)", {"c", tricky}));
    EXPECT_EQ(
        GetColumnList("select CustomerName from tb_Customer where CustomerName = ?", {tricky}),
        QStringList{tricky});
    EXPECT_TRUE(Exists("tb_Customer", "CustomerName", tricky, true));
}

TEST_P(DataAccessTest, ExistsIgnoresLetterCaseOnlyWhenAsked) {
    ASSERT_TRUE(InsertRecord(
        "insert into tb_User (UserName, RealName, PWD, Power, Status)"
        " values (?, ?, ?, ?, ?)",
        {"zhang", "Zhang San", "", QStringLiteral("普通用户"), QStringLiteral("有效")}));
    EXPECT_TRUE(Exists("tb_User", "UserName", "ZHANG", true));
    EXPECT_FALSE(Exists("tb_User", "UserName", "ZHANG", false));
    EXPECT_TRUE(Exists("tb_User", "UserName", "zhang", false));
    EXPECT_FALSE(Exists("tb_User", "UserName", "li", true));
    EXPECT_TRUE(failures.messages.isEmpty());
    // Names come from the program; anything else is refused and reported.
    EXPECT_FALSE(Exists("tb_User; drop table tb_User", "UserName", "x", true));
    EXPECT_EQ(failures.messages.size(), 1);
}

TEST_P(DataAccessTest, FailuresAreReportedInTheFixedFormat) {
    QSqlQuery q;
    EXPECT_FALSE(GetQuery(q, "select nope from tb_Nothing"));
    EXPECT_FALSE(q.isActive());
    EXPECT_FALSE(ExecSql("update tb_Nothing set a = 1"));
    EXPECT_TRUE(GetColumnList("select nope from tb_Nothing").isEmpty());
    // One message per failed call, in call order, each starting with the name of the failing
    // helper.
    ASSERT_EQ(failures.messages.size(), 3);
    EXPECT_TRUE(failures.messages[0].startsWith(
        QStringLiteral("函数名：GetQuery\r异常类名：QSqlError\r异常信息：")));
    EXPECT_TRUE(failures.messages[1].startsWith(QStringLiteral("函数名：ExecSql\r")));
}

TEST_P(DataAccessTest, DeliveryNumberIsUniqueInAnyLetterCase) {
    const QString sql = "insert into tb_DeliveryMain (DeliveryNO, TotalMoney) values (?, ?)";
    ASSERT_TRUE(InsertRecord(sql, {"a0001", 1.0}));
    // Differs from the stored number only in letter case, yet must be rejected as a duplicate,
    // leaving one row and one message.
    EXPECT_FALSE(InsertRecord(sql, {"A0001", 2.0}));
    EXPECT_EQ(failures.messages.size(), 1);
    EXPECT_EQ(GetColumnList("select TotalMoney from tb_DeliveryMain").size(), 1);
}

TEST_P(DataAccessTest, TransactionStoresWholeOrNothing) {
    {
        // Active right after construction; commit makes the insert permanent.
        Transaction t;
        ASSERT_TRUE(t.isActive());
        ASSERT_TRUE(InsertRecord("insert into tb_Remark (Name) values (?)", {"kept"}));
        EXPECT_TRUE(t.commit());
    }
    {
        Transaction t;
        ASSERT_TRUE(InsertRecord("insert into tb_Remark (Name) values (?)", {"dropped"}));
        // This failure is reported, and since commit is never called the end of the scope discards
        // the earlier insert as well.
        EXPECT_FALSE(ExecSql("insert into tb_Nothing values (1)"));
        // leaving the scope without commit rolls back
    }
    EXPECT_EQ(GetColumnList("select Name from tb_Remark order by ID"), QStringList{"kept"});
}

TEST_P(DataAccessTest, DatesCompareThroughBoundParameters) {
    const QString sql =
        "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, TotalMoney)"
        " values (?, ?, ?)";
    const QDateTime base(QDate(2015, 9, 13), QTime(14, 5, 0));
    ASSERT_TRUE(InsertRecord(sql, {"N1", DateTimeParam(base), 1.0}));
    // N2 is 40 days before base, outside the one-day range queried next, so only N1 comes back.
    ASSERT_TRUE(InsertRecord(sql, {"N2", DateTimeParam(base.addDays(-40)), 1.0}));
    EXPECT_EQ(
        GetColumnList("select DeliveryNO from tb_DeliveryMain where DeliveryDate between ? and ?",
                      {DateTimeParam(QDateTime(QDate(2015, 9, 13), QTime(0, 0))),
                       DateTimeParam(QDateTime(QDate(2015, 9, 13), QTime(23, 59, 59)))}),
        QStringList{"N1"});
    QSqlQuery q;
    ASSERT_TRUE(
        GetQuery(q, "select DeliveryDate from tb_DeliveryMain where DeliveryNO = ?", {"N1"}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(ToDateTime(q.value(0)), base);
    ASSERT_TRUE(GetQuery(q, "select DeliveryNO from tb_DeliveryMain order by ID"));
    // Counting leaves the query usable: next() still yields the first of the 2 rows.
    EXPECT_EQ(RecordCount(q), 2);
    EXPECT_TRUE(q.next());
}

}  // namespace
