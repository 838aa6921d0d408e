#include <gtest/gtest.h>

#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "delivery/DeliveryNumbering.h"
#include "delivery/DeliveryStore.h"
#include "support/TestSupport.h"

using namespace delivery;

namespace {

NoteLine line(const QString& product, const QString& qty, const QString& price,
              const QString& amount, const QString& remark = {}) {
    return {product, QStringLiteral("个"), qty, price, amount, remark};
}

NoteInput note(const QString& number, const QString& total, QList<NoteLine> lines) {
    NoteInput n;
    n.deliveryNO = number;
    n.deliveryDate = QDateTime(QDate(2015, 9, 13), QTime(14, 5, 0));
    n.customerName = QStringLiteral("华东商贸");
    n.customerRealName = QStringLiteral("王五");
    n.customerPhone = QStringLiteral("0571-1234");
    n.customerAddress = QStringLiteral("杭州");
    n.totalMoney = total;
    n.totalMoneyBig = QStringLiteral("叁拾柒元伍角零分");
    n.remark = QStringLiteral("备注");
    n.createRealName = QStringLiteral("系统管理员");
    while (lines.size() < kLineCount) lines << NoteLine{};
    n.lines = lines;
    return n;
}

PreparedNote prepared(const NoteInput& input) {
    auto p = CheckInput(input);
    EXPECT_TRUE(p.ok()) << p.error().toStdString();
    return p.ok() ? *p : PreparedNote{};
}

int count(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q;
    if (!data::GetQuery(q, sql, params) || !q.next()) return -1;
    return q.value(0).toInt();
}

QString counter() { return data::ReadConfigString("Main", "DeliveryNOBeginNum", {}); }

class DeliveryStoreTest : public testsupport::DataFolderTest {};
class DeliveryStorePostgresTest : public testsupport::PostgresDataFolderTest {};

// A test that runs on SQLite and again on the PostgreSQL test server.
#define BOTH_DATABASES(name)                                  \
    void name##Body();                                        \
    TEST_F(DeliveryStoreTest, name) { name##Body(); }         \
    TEST_F(DeliveryStorePostgresTest, name) { name##Body(); } \
    void name##Body()

TEST_F(DeliveryStoreTest, ZeroTotalIsRefusedWithTheUsersMessage) {
    for (const QString& total :
         {QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("-0.001")}) {
        auto r = CheckInput(
            note("A1", total, {line("甲", "1", "5", "5.00"), line("乙", "1", "-5", "-5.00")}));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), QStringLiteral("总金额不能为: 0.00\r\r无送货单内容可保存！"));
    }
}

BOTH_DATABASES(OnlyLinesWithAnAmountAreStoredAndNumberedWithoutGaps) {
    QList<NoteLine> lines(kLineCount);
    lines[0] = line(QStringLiteral("一号"), "1", "10", "10.00");
    lines[1] = line(QStringLiteral("零价"), "1", "0", "0.00");  // price 0: lost, as intended
    lines[2] = line(QStringLiteral("三号"), "2", "3", "6.00");
    lines[3] = line(QStringLiteral("无金额"), "2", "", "");
    lines[6] = line(QStringLiteral("七号"), "1", "4", "4.00");
    const StoreResult r = AddDelivery(prepared(note("A1", "20.00", lines)));
    ASSERT_TRUE(r.stored) << r.message.toStdString();

    QSqlQuery q;
    ASSERT_TRUE(data::GetQuery(
        q, "select \"index\", Product from tb_DeliveryDetail where DeliveryNO = ? order by ID",
        {"A1"}));
    QStringList got;
    while (q.next()) got << q.value(0).toString() + ":" + q.value(1).toString();
    EXPECT_EQ(got, QStringList({QStringLiteral("1:一号"), QStringLiteral("2:三号"),
                                QStringLiteral("3:七号")}));
}

BOTH_DATABASES(LineValuesAndPerDigitMoneyColumns) {
    struct Case {
        QString qty, price, amount;
        QString num, priceOut, subTotal;
        QStringList money;  // Money9 .. Money1
    };
    const QList<Case> cases = {
        {"3", "12.5", "37.50", "3", "12.5", "37.5", {"", "", "", "", "￥", "3", "7", "5", "0"}},
        {"1",
         "1234567.89",
         "1234567.89",
         "1",
         "1234567.89",
         "1234567.89",
         {"￥", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"1",
         "12345678",
         "12345678.00",
         "1",
         "12345678",
         "12345678",
         {"2", "3", "4", "5", "6", "7", "8", "0", "0"}},
        {"-2", "3", "-6.00", "-2", "3", "-6", {"", "", "", "", "￥", "-", "6", "0", "0"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount.toStdString());
        const QString number = QStringLiteral("N%1").arg(++n);
        ASSERT_TRUE(
            AddDelivery(prepared(note(number, c.amount, {line("p", c.qty, c.price, c.amount)})))
                .stored);
        QSqlQuery q;
        ASSERT_TRUE(data::GetQuery(
            q,
            "select Num, Price, SubTotal, Money9, Money8, Money7, Money6, Money5,"
            " Money4, Money3, Money2, Money1 from tb_DeliveryDetail where DeliveryNO = ?",
            {number}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(QString::number(q.value(0).toDouble()), c.num);
        EXPECT_EQ(QString::number(q.value(1).toDouble(), 'g', 15), c.priceOut);
        EXPECT_EQ(QString::number(q.value(2).toDouble(), 'g', 15), c.subTotal);
        QStringList money;
        for (int i = 3; i < 12; ++i) money << q.value(i).toString();
        // The 1234567.89 row also lists the "￥" that falls left of Money9.
        EXPECT_EQ(money, c.money.mid(c.money.size() - 9));
    }
}

BOTH_DATABASES(HeaderIsStoredAsTypedApostrophesIncluded) {
    NoteInput in = note("A'1", "37.50", {line("O'Neil's 螺丝", "3", "12.5", "37.50", "it's")});
    in.customerName = QStringLiteral("O'Neil");
    in.customerAddress = QString();
    ASSERT_TRUE(AddDelivery(prepared(in)).stored);
    QSqlQuery q;
    ASSERT_TRUE(
        data::GetQuery(q,
                       "select m.CustomerName, m.TotalMoney, m.DeliveryDate, d.Product, d.Remark,"
                       " m.CustomerAddress from tb_DeliveryMain m join tb_DeliveryDetail d"
                       " on d.DeliveryNO = m.DeliveryNO where m.DeliveryNO = ?",
                       {"A'1"}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "O'Neil");
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 37.5);
    EXPECT_EQ(data::ToDateTime(q.value(2)), QDateTime(QDate(2015, 9, 13), QTime(14, 5, 0)));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("O'Neil's 螺丝"));
    EXPECT_EQ(q.value(4).toString(), "it's");
    EXPECT_EQ(q.value(5).toString(), "");
}

TEST_F(DeliveryStoreTest, ALineWhoseQuantityOrPriceIsNoNumberIsNamedAndNothingIsStored) {
    struct Case {
        QString qty, price, what;
    };
    for (const Case& c : QList<Case>{{"-", "5", "数量"}, {"2", "abc", "单价"}, {"", "5", "数量"}}) {
        QList<NoteLine> lines(kLineCount);
        lines[0] = line("ok", "1", "5", "5.00");
        lines[2] = line("bad", c.qty, c.price, "10.00");
        auto r = CheckInput(note("A1", "15.00", lines));
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.error().contains(QStringLiteral("第 3 行的") + c.what))
            << r.error().toStdString();
    }
    EXPECT_EQ(count("select count(*) from tb_DeliveryMain"), 0);
}

BOTH_DATABASES(CounterAdvancesOncePerStoredNote) {
    data::WriteConfigString("Main", "DeliveryNOPreCustom", "A");
    ASSERT_EQ(*GetDeliveryNO(), "A0000001");
    StoreResult r = AddDelivery(prepared(note("A0000001", "5", {line("p", "1", "5", "5.00")})));
    ASSERT_TRUE(r.stored);
    EXPECT_EQ(r.deliveryNO, "A0000001");
    EXPECT_EQ(counter(), "0000002");
    EXPECT_EQ(*GetDeliveryNO(), "A0000002");
}

BOTH_DATABASES(ATakenNumberGetsAFreshOneAndATakenFreshOneStoresNothing) {
    data::WriteConfigString("Main", "DeliveryNOPreCustom", "A");
    ASSERT_TRUE(AddDelivery(prepared(note("A0000001", "5", {line("p", "1", "5", "5.00")}))).stored);
    // The editor still shows the old number in another letter case: the note goes under A0000002.
    StoreResult copy = AddDelivery(prepared(note("a0000001", "7", {line("q", "1", "7", "7.00")})));
    ASSERT_TRUE(copy.stored);
    EXPECT_EQ(copy.deliveryNO, "A0000002");
    EXPECT_EQ(counter(), "0000003");
    EXPECT_EQ(count("select count(*) from tb_DeliveryDetail where DeliveryNO = 'A0000002'"), 1);

    // The user set the counter back: both the shown and the fresh number are taken.
    data::WriteConfigString("Main", "DeliveryNOBeginNum", "0000001");
    StoreResult refused =
        AddDelivery(prepared(note("A0000002", "9", {line("r", "1", "9", "9.00")})));
    EXPECT_FALSE(refused.stored);
    EXPECT_TRUE(refused.message.contains("A0000001")) << refused.message.toStdString();
    EXPECT_EQ(counter(), "0000001");
    EXPECT_EQ(count("select count(*) from tb_DeliveryMain"), 2);
    EXPECT_EQ(count("select count(*) from tb_DeliveryDetail where Product = 'r'"), 0);
}

TEST_F(DeliveryStoreTest, AFailingStoreLeavesNothingBehindAndKeepsTheCounter) {
    QSqlQuery trigger;
    ASSERT_TRUE(
        data::GetQuery(trigger,
                       "create trigger boom before insert on tb_DeliveryDetail"
                       " when new.Product = 'boom' begin select raise(abort, 'boom'); end"));
    QList<NoteLine> lines(kLineCount);
    lines[0] = line("fine", "1", "5", "5.00");
    lines[1] = line("boom", "1", "5", "5.00");
    StoreResult r = AddDelivery(prepared(note("A1", "10", lines)));
    EXPECT_FALSE(r.stored);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(failures.messages.isEmpty());  // the data layer told the user why
    EXPECT_EQ(count("select count(*) from tb_DeliveryMain"), 0);
    EXPECT_EQ(count("select count(*) from tb_DeliveryDetail"), 0);
    EXPECT_EQ(counter(), "0000001");

    // A correction that fails keeps the stored note as it was.
    ASSERT_TRUE(AddDelivery(prepared(note("B1", "5", {line("old", "1", "5", "5.00")}))).stored);
    StoreResult fix = ReplaceDelivery("B1", prepared(note("B1", "10", lines)));
    EXPECT_FALSE(fix.stored);
    EXPECT_EQ(
        count("select count(*) from tb_DeliveryDetail where DeliveryNO = 'B1' and Product = 'old'"),
        1);
    EXPECT_EQ(
        count("select count(*) from tb_DeliveryMain where DeliveryNO = 'B1' and TotalMoney = 5"),
        1);
}

BOTH_DATABASES(ACorrectionKeepsItsNumberReplacesTheLinesAndKeepsTheCounter) {
    ASSERT_TRUE(
        AddDelivery(prepared(note("A0000001", "15",
                                  {line("a", "1", "5", "5.00"), line("b", "1", "10", "10.00")})))
            .stored);
    const QString before = counter();
    NoteInput changed = note("A0000001", "8", {line("c", "2", "4", "8.00")});
    changed.createRealName = QStringLiteral("李四");
    StoreResult r = ReplaceDelivery("A0000001", prepared(changed));
    ASSERT_TRUE(r.stored);
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(count("select count(*) from tb_DeliveryMain"), 1);
    EXPECT_EQ(
        count("select count(*) from tb_DeliveryMain where CreateRealName = ? and TotalMoney = 8",
              {QStringLiteral("李四")}),
        1);
    const QList<NoteLine> rows = DeliveryLines("A0000001");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].product, "c");
    EXPECT_EQ(rows[0].quantity, "2");
}

TEST_F(DeliveryStoreTest, FilterBounds) {
    struct Case {
        QDate today;
        ListFilter filter;
        QString from, to;
    };
    const QList<Case> cases = {
        {{2015, 9, 13}, ListFilter::Today, "2015-09-13 00:00:00", "2015-09-13 23:59:59"},
        {{2015, 9, 13}, ListFilter::CurrentMonth, "2015-09-01 00:00:00", "2015-09-30 23:59:59"},
        {{2015, 9, 13}, ListFilter::RecentMonth, "2015-08-29 00:00:00", "2015-09-28 23:59:59"},
        {{2016, 2, 10}, ListFilter::CurrentMonth, "2016-02-01 00:00:00", "2016-02-29 23:59:59"},
        {{2015, 12, 31}, ListFilter::RecentMonth, "2015-12-16 00:00:00", "2016-01-15 23:59:59"},
    };
    for (const Case& c : cases) {
        const auto b = ListBounds(c.filter, QDateTime(c.today, QTime(14, 5, 0)));
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->first.toString(data::kDateTimeFormat), c.from);
        EXPECT_EQ(b->second.toString(data::kDateTimeFormat), c.to);
    }
    EXPECT_FALSE(ListBounds(ListFilter::All, QDateTime::currentDateTime()).has_value());
}

BOTH_DATABASES(ListingAndDeletingFollowTheFilter) {
    const QDateTime now(QDate(2015, 9, 13), QTime(10, 0, 0));
    auto add = [](const QString& no, const QDateTime& when) {
        NoteInput in = note(no, "5", {line("p", "1", "5", "5.00")});
        in.deliveryDate = when;
        ASSERT_TRUE(AddDelivery(prepared(in)).stored);
    };
    add("T1", QDateTime(QDate(2015, 9, 13), QTime(0, 0, 0)));
    add("T2", QDateTime(QDate(2015, 9, 13), QTime(23, 59, 59)));
    add("AHEAD", QDateTime(QDate(2015, 9, 23), QTime(9, 0, 0)));
    add("OLD", QDateTime(QDate(2015, 7, 1), QTime(9, 0, 0)));

    auto numbers = [&](ListFilter f) {
        QStringList out;
        for (const ListRow& r : ListRowsByIds(ListIds(f, now))) out << r.deliveryNO;
        return out;
    };
    EXPECT_EQ(numbers(ListFilter::All), QStringList({"OLD", "AHEAD", "T2", "T1"}));
    EXPECT_EQ(numbers(ListFilter::Today), QStringList({"T2", "T1"}));
    EXPECT_EQ(numbers(ListFilter::CurrentMonth), QStringList({"AHEAD", "T2", "T1"}));
    EXPECT_EQ(numbers(ListFilter::RecentMonth), QStringList({"AHEAD", "T2", "T1"}));

    ASSERT_TRUE(DeleteDeliveriesById(ListIds(ListFilter::Today, now)));
    EXPECT_EQ(numbers(ListFilter::All), QStringList({"OLD", "AHEAD"}));
    EXPECT_EQ(count("select count(*) from tb_DeliveryDetail"), 2);

    EXPECT_TRUE(DeleteDelivery("OLD"));
    EXPECT_FALSE(DeleteDelivery("OLD"));
    EXPECT_EQ(numbers(ListFilter::All), QStringList({"AHEAD"}));
    EXPECT_EQ(count("select count(*) from tb_DeliveryDetail"), 1);
}

}  // namespace
