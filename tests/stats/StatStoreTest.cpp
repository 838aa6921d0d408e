/*
 * Tests the statistics store against the notes that statstest::StoreMayNotes writes. The filter
 * cases and the sales sums are shared functions run under both the default data-folder fixture and
 * the Postgres one. A dropped table checks that a failed statement is reported and leaves the
 * caller's result untouched. Pure tests then check the two-decimal sum helpers and how PlanChart
 * reduces large results for each chart kind.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>

#include "StatFixtures.h"
#include "data/ADOHelper.h"
#include "delivery/DeliveryStore.h"
#include "delivery/MoneyText.h"
#include "stats/ChartData.h"
#include "stats/StatStore.h"
#include "support/TestSupport.h"

namespace {

using stats::StatFilter;

// A value-initialised filter, used as the unfiltered case.
StatFilter noFilter() { return StatFilter{}; }

// All of May 2015. The cases below show that both end days count in full.
StatFilter mayRange() {
    StatFilter f;
    f.useDate = true;
    f.begin = QDate(2015, 5, 1);
    f.end = QDate(2015, 5, 31);
    return f;
}

// The note numbers a filter lists, in the statement's order.
QStringList Numbers(const StatFilter& filter) {
    stats::DeliveryKeys keys;
    // A failed load is reported as a test failure, and the lists are still read afterwards.
    EXPECT_TRUE(stats::LoadDeliveryKeys(filter, &keys));
    QStringList out;
    for (const stats::NoteTexts& t : stats::NoteTextsByIds(keys.ids)) out << t.deliveryNO;
    // Each loaded id must resolve to exactly one note's texts, so the numbers line up with the
    // date texts.
    EXPECT_EQ(out.size(), keys.dateTexts.size());
    return out;
}

void CheckFilterCases() {
    statstest::StoreMayNotes();
    struct Case {
        const char* what;
        StatFilter filter;
        QStringList expected;
    };
    QList<Case> cases;
    cases << Case{"no filter", noFilter(), {"A0001", "A0002", "A0003", "A0004"}};
    cases << Case{
        "May: first day from 00:00:00, last day up to 23:59:59", mayRange(), {"A0001", "A0002"}};
    {
        StatFilter f;
        f.useDate = true;
        f.begin = f.end = QDate(2015, 6, 1);
        cases << Case{"one day", f, {"A0003"}};
        // April 30 checks that the day just before the May range is found on its own.
        f.begin = f.end = QDate(2015, 4, 30);
        cases << Case{"the day before", f, {"A0004"}};
    }
    {
        StatFilter f;
        f.useDeliveryNO = true;
        f.deliveryNO = QStringLiteral("  A0001 ");
        cases << Case{"number alone, trimmed", f, {"A0001"}};
        // A number carrying quotes and a condition must match no note rather than widen the
        // statement.
        f.deliveryNO = QStringLiteral("A0001' or '1'='1");
        cases << Case{"a number that tries to change the statement", f, {}};
    }
    {
        StatFilter f;
        f.useCustomer = true;
        f.customerName = QStringLiteral("O'Brien商行");
        cases << Case{"customer with a single quote", f, {"A0002"}};
        // A customer filter with no name chosen compares against an empty name, and no fixture
        // note has one.
        f.customerName = QString();
        cases << Case{"customer list without choice matches only empty names", f, {}};
    }
    {
        StatFilter f;
        f.useCreator = true;
        f.createRealName = QStringLiteral("张三");
        cases << Case{"creator alone", f, {"A0001", "A0003"}};
        f.createRealName = QStringLiteral("未登录");
        cases << Case{"notes made without login", f, {"A0004"}};
    }
    {
        StatFilter f = mayRange();
        f.useDeliveryNO = true;
        f.deliveryNO = QStringLiteral("A0001");
        f.useCustomer = true;
        f.customerName = QStringLiteral("客户甲");
        f.useCreator = true;
        f.createRealName = QStringLiteral("张三");
        cases << Case{"all four", f, {"A0001"}};
        f.createRealName = QStringLiteral("李四");
        cases << Case{"all four, one does not match", f, {}};
    }
    // Each case makes two checks: the listed numbers, and that no non-empty filter value appears
    // in the SQL text, so values must reach the database apart from the statement.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Numbers(c.filter), c.expected);
        // No value of the filter is part of the statement text.
        const stats::Statement s = stats::DeliveryStatement(c.filter);
        for (const QString& value :
             {c.filter.deliveryNO.trimmed(), c.filter.customerName, c.filter.createRealName}) {
            if (!value.isEmpty()) {
                EXPECT_FALSE(s.sql.contains(value)) << s.sql.toStdString();
            }
        }
    }
}

// The defaulted == lets EXPECT_EQ compare lists, and PrintTo below makes gtest print a failing
// group readably.
struct Group {
    QString product, unit;
    double price, num, subTotal;
    bool operator==(const Group&) const = default;
};

void PrintTo(const Group& g, std::ostream* os) {
    *os << g.product.toStdString() << "/" << g.unit.toStdString() << "/" << g.price << ": " << g.num
        << " " << g.subTotal;
}

// Sorts by product, unit and price so the comparison does not depend on the order of the
// statement's rows.
QList<Group> Groups(const StatFilter& filter) {
    QList<stats::SaleGroup> groups;
    EXPECT_TRUE(stats::LoadSaleGroups(filter, &groups));
    QList<Group> out;
    for (const stats::SaleGroup& g : groups) {
        // Sums of two-decimal values compared at two decimals.
        out << Group{g.product, g.unit, g.price, std::round(g.totalNum * 100) / 100,
                     std::round(g.subTotal * 100) / 100};
    }
    std::sort(out.begin(), out.end(), [](const Group& a, const Group& b) {
        return std::tie(a.product, a.unit, a.price) < std::tie(b.product, b.unit, b.price);
    });
    return out;
}

void CheckSalesSums() {
    statstest::StoreMayNotes();
    // A line whose note is missing is not counted.
    ASSERT_TRUE(data::InsertRecord(
        " insert into tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit, Price, Num,"
        " SubTotal) values (1, 'X9999', ?, ?, 10.5, 100, 1050) ",
        {QStringLiteral("螺丝"), QStringLiteral("个")}));
    const QString screw = QStringLiteral("螺丝"), each = QStringLiteral("个"),
                  box = QStringLiteral("盒");
    // Two prices and two units of one product give separate rows.
    EXPECT_EQ(Groups(noFilter()),
              (QList<Group>{{QStringLiteral("垫片"), QStringLiteral("片"), 0.13, 4, 0.5},
                            {screw, each, 10.5, 7.5, 78.75},
                            {screw, each, 12, 1, 12},
                            {screw, box, 10.5, 1, 10.5}}));
    EXPECT_EQ(Groups(mayRange()), (QList<Group>{{screw, each, 10.5, 5, 52.5},
                                                {screw, each, 12, 1, 12},
                                                {screw, box, 10.5, 1, 10.5}}));
    StatFilter quote;
    quote.useCustomer = true;
    quote.customerName = QStringLiteral("O'Brien商行");
    EXPECT_EQ(Groups(quote),
              (QList<Group>{{screw, each, 10.5, 3, 31.5}, {screw, each, 12, 1, 12}}));
    StatFilter none = mayRange();
    none.useCreator = true;
    none.createRealName = QStringLiteral("没有这个人");
    EXPECT_TRUE(Groups(none).isEmpty());
}

// Each shared check runs once per fixture, so the same statements are exercised on both databases.
class StatStoreTest : public testsupport::DataFolderTest {};
class StatStorePostgresTest : public testsupport::PostgresDataFolderTest {};

TEST_F(StatStoreTest, FilterCases) { CheckFilterCases(); }
TEST_F(StatStorePostgresTest, FilterCases) { CheckFilterCases(); }
TEST_F(StatStoreTest, SalesSumPerProductUnitAndPrice) { CheckSalesSums(); }
TEST_F(StatStorePostgresTest, SalesSumPerProductUnitAndPrice) { CheckSalesSums(); }

// keys is preset with id 7 and must still hold it after the failure. The failure message must name
// GetQuery.
TEST_F(StatStoreTest, ARejectedStatementIsReportedAndLeavesTheResult) {
    stats::DeliveryKeys keys;
    keys.ids << 7;
    data::ExecSql(" drop table tb_DeliveryMain ");
    EXPECT_FALSE(stats::LoadDeliveryKeys(noFilter(), &keys));
    EXPECT_EQ(keys.ids, QList<qint64>{7});
    ASSERT_FALSE(failures.messages.isEmpty());
    EXPECT_TRUE(failures.messages.last().contains("GetQuery"));
}

TEST(StatSums, TotalIsTheSumOfTheShownTwoDecimalAmounts) {
    // 1.005 shows as 1.01 and 2.675 as 2.68: the total adds what the grid shows.
    EXPECT_EQ(stats::SumShownAmounts({1.005, 2.675, 0.1, 0.2}), 3.99);
    // Adding 0.1 200000 times as doubles would drift from 20000. Adding shown cents must land
    // exactly on it.
    QList<double> many(200000, 0.1);
    EXPECT_EQ(stats::SumShownAmounts(many), 20000.0);
    EXPECT_EQ(stats::SumShownAmounts({}), 0.0);
    // Cents as the grid's text shows them, whatever the value.
    for (double v : {1.005, 2.675, -1.005, 0.125, 1234.5, 1e-9, -0.004, 99999999.995, 0.1 + 0.2,
                     200000.0, -7.0, 0.0}) {
        // For each value, including negatives, tiny and very large ones, ShownCents must equal the
        // cents read back from FormatFixed2's text.
        EXPECT_EQ(stats::ShownCents(v), std::llround(delivery::FormatFixed2(v).toDouble() * 100))
            << v;
    }
    EXPECT_EQ(stats::QuantityText(7.5), QStringLiteral("7.5"));
    // Floating-point noise and trailing zeros are not shown.
    EXPECT_EQ(stats::QuantityText(3.0000000001), QStringLiteral("3"));
    EXPECT_EQ(stats::QuantityText(0.1 + 0.2), QStringLiteral("0.3"));
}

TEST(StatChartPlan, LargeResultsAreReducedAndSaySo) {
    // Values follow i % 97, so they run 0..96, with one peak and one dip added.
    QList<stats::ChartPoint> points;
    for (int i = 0; i < 5000; ++i)
        points << stats::ChartPoint{QString::number(i), double(i % 97), i};
    points[1234].value = 1000;  // a peak that must stay visible
    points[4321].value = -50;   // and a dip

    const stats::ChartPlan pie = stats::PlanChart(points, stats::ShowStyle::Pie);
    ASSERT_EQ(pie.points.size(), stats::kMaxSlices);
    EXPECT_EQ(pie.points.last().label, QStringLiteral("其他"));
    double shown = 0, all = 0;
    for (const auto& p : pie.points) shown += p.value;
    for (const auto& p : points) all += std::max(0.0, p.value);
    // The pie holds the sum of the positive values only, so merging the remainder into the last
    // slice loses nothing.
    EXPECT_DOUBLE_EQ(shown, all);  // nothing lost, only merged
    EXPECT_TRUE(pie.note.contains(QStringLiteral("5000")));
    EXPECT_TRUE(pie.note.contains(QStringLiteral("不大于 0")));  // zeros and the dip

    const stats::ChartPlan bars = stats::PlanChart(points, stats::ShowStyle::Bar);
    ASSERT_EQ(bars.points.size(), stats::kMaxBars);
    // The first bar in position order is valued 96, the top of the i%97 pattern. The bars must be
    // back in position order.
    EXPECT_EQ(bars.points.first().value, 96);
    EXPECT_TRUE(std::is_sorted(bars.points.begin(), bars.points.end(),
                               [](auto& a, auto& b) { return a.position < b.position; }));
    EXPECT_FALSE(bars.note.isEmpty());

    QList<stats::ChartPoint> many;
    // 200000 points with a peak at 150001 and a dip at 7. Both must survive the reduction for
    // line, area and point, and total must still report the full count.
    for (int i = 0; i < 200000; ++i) many << stats::ChartPoint{QString(), double(i % 1000), i};
    many[150001].value = 1e6;
    many[7].value = -1e6;
    for (auto style : {stats::ShowStyle::Line, stats::ShowStyle::Area, stats::ShowStyle::Point}) {
        const stats::ChartPlan line = stats::PlanChart(many, style);
        EXPECT_LE(line.points.size(), 2 * stats::kMaxLineBuckets);
        EXPECT_EQ(line.total, 200000);
        const auto hasPosition = [&](int pos) {
            return std::any_of(line.points.begin(), line.points.end(),
                               [pos](const auto& p) { return p.position == pos; });
        };
        EXPECT_TRUE(hasPosition(150001));
        EXPECT_TRUE(hasPosition(7));
        EXPECT_FALSE(line.note.isEmpty());
    }
    // Small results are drawn whole and say nothing.
    const stats::ChartPlan small = stats::PlanChart(points.mid(0, 10), stats::ShowStyle::Pie);
    // With values 0..9, nine slices remain, and nothing is reduced, so no note is given.
    EXPECT_EQ(small.points.size(), 9);  // the zero at position 0 cannot be a slice
    EXPECT_EQ(stats::PlanChart(points.mid(1, 10), stats::ShowStyle::Line).note, QString());
}

}  // namespace
