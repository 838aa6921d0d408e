/*
 * Tests storing delivery notes. CheckInput checks a NoteInput and turns it into a PreparedNote;
 * AddDelivery and ReplaceDelivery write the header and lines and move the number counter;
 * DeliveryLines, ListIds and ListRowsByIds read notes back; the Delete functions remove them. The
 * helpers build notes with a fixed header, padded to kLineCount grid rows as the editor gives
 * them. The crash and concurrency tests fork child processes that share the data folder. Children
 * exit at named store steps through SetStoreStepHook, or report what they stored to the parent
 * through a pipe. The TEST_P cases run on both database backends.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSet>
#include <QSqlQuery>
#include <chrono>
#include <functional>
#include <thread>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "delivery/DeliveryNumbering.h"
#include "delivery/DeliveryStore.h"
#include "support/TestSupport.h"

using namespace delivery;

namespace {

// Builds one grid row with the unit fixed to "个"; the arguments fill product, quantity, price,
// amount and remark in that order.
NoteLine line(const QString& product, const QString& qty, const QString& price,
              const QString& amount, const QString& remark = {}) {
    return {product, QStringLiteral("个"), qty, price, amount, remark};
}

// Every note gets the same header fields, so the tests differ only in number, total and lines.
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

// A failed check is recorded as a test failure, and an empty PreparedNote is returned so the
// calling test can go on.
PreparedNote prepared(const NoteInput& input) {
    auto p = CheckInput(input);
    EXPECT_TRUE(p.ok()) << p.error().toStdString();
    return p.ok() ? *p : PreparedNote{};
}

using testsupport::QueryCount;

// Reads the stored counter directly, with no default, so the tests can see whether a store moved
// it.
QString counter() { return data::ReadConfigString("Main", "DeliveryNOBeginNum", {}); }

// A note of 40 lines, as the editor's full grid gives it.
PreparedNote fortyLines(const QString& number) {
    QList<NoteLine> lines;
    for (int i = 0; i < kLineCount; ++i)
        lines << line(QStringLiteral("产品%1").arg(i), "1", "2", "2.00");
    return prepared(note(number, "80.00", lines));
}

// Runs `body` in a child process, as another instance of the program on the same data
// folder; the child never returns into the test.
pid_t runChild(const std::function<int()>& body) {
    data::CloseConnections();  // a connection must not be shared with the child
    const pid_t pid = ::fork();
    // The child leaves with _exit and the body's value, so it never runs the rest of the test or
    // gtest's teardown a second time.
    if (pid == 0) ::_exit(body());
    return pid;
}

// Returns the raw wait status, so callers can tell a normal exit (WIFEXITED) from a kill
// (WIFSIGNALED).
int waitChild(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

void writeLine(int fd, const QString& text) {
    const QByteArray out = text.toUtf8() + '\n';
    // Each report is one short write call on the pipe; the result is not checked.
    [[maybe_unused]] const ssize_t n = ::write(fd, out.constData(), out.size());
}

QStringList readLines(int fd) {
    QByteArray all;
    char buffer[4096];
    // Reads until end of file, which only comes once every write end of the pipe is closed. The
    // parent must close its own copy first.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, n);
    ::close(fd);
    return QString::fromUtf8(all).split('\n', Qt::SkipEmptyParts);
}

// Set only inside a child. cutOff exits with code 9 when the store reaches the named step, so the
// parent can tell a cut from a normal return (0).
const char* cutAt = nullptr;
void cutOff(const char* step) {
    if (cutAt && qstrcmp(step, cutAt) == 0) ::_exit(9);
}

class DeliveryStoreTest : public testsupport::DataFolderTest {};
// Runs on SQLite and again on the PostgreSQL test server.
class DeliveryStoreOnBothTest : public testsupport::BothDatabasesTest {};
TARNEX_ON_BOTH_DATABASES(DeliveryStoreOnBothTest);

// The two lines cancel out. "-0.001" counts as zero as well, since the message shows the total as
// 0.00.
TEST_F(DeliveryStoreTest, ZeroTotalIsRefusedWithTheUsersMessage) {
    for (const QString& total :
         {QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("-0.001")}) {
        auto r = CheckInput(
            note("A1", total, {line("甲", "1", "5", "5.00"), line("乙", "1", "-5", "-5.00")}));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), QStringLiteral("总金额不能为: 0.00\r\r无送货单内容可保存！"));
    }
}

// Empty grid rows are left out and the rest numbered without gaps. Goods given free (price 0)
// or without a price yet stay on the note: the customer signs for them too. Nothing the user
// did not type appears: an empty price stays empty, also when the note is loaded again.
TEST_P(DeliveryStoreOnBothTest, EmptyRowsAreLeftOutAndEveryNamedLineIsStoredWithoutGaps) {
    // kLineCount default rows; only the rows set below carry text.
    QList<NoteLine> lines(kLineCount);
    lines[0] = line(QStringLiteral("一号"), "1", "10", "10.00");
    lines[1] = line(QStringLiteral("赠品"), "1", "0", "0.00");
    lines[2] = line(QStringLiteral("三号"), "2", "3", "6.00");
    lines[3] = line(QStringLiteral("待定价"), "2", "", "");
    lines[4] = line(QString(), "5", "0", "0.00");  // no goods named, nothing to deliver
    // This row has no product but does have a remark, and it is kept as stored row 5. Row 4, which
    // names no goods and has no remark, is dropped.
    lines[5] = line(QString(), "", "", "", QStringLiteral("以上货物当面点清"));
    lines[6] = line(QStringLiteral("七号"), "1", "4", "4.00");
    const StoreResult r = AddDelivery(prepared(note("A1", "20.00", lines)));
    ASSERT_TRUE(r.stored) << r.message.toStdString();

    QSqlQuery q;
    ASSERT_TRUE(data::GetQuery(q,
                               "select \"index\", Product, Num, Price, SubTotal, Remark"
                               " from tb_DeliveryDetail where DeliveryNO = ? order by ID",
                               {"A1"}));
    QStringList got;
    while (q.next()) {
        QStringList row;
        // A NULL column shows as "-", so an empty stored text cannot be confused with NULL.
        for (int c = 0; c < 6; ++c) row << (q.value(c).isNull() ? "-" : q.value(c).toString());
        got << row.join(':');
    }
    // ("-" is NULL: the texts left empty in these lines were never typed.)
    EXPECT_EQ(got,
              QStringList({"1:一号:1:10:10:-", "2:赠品:1:0:0:-", "3:三号:2:3:6:-",
                           "4:待定价:2:-:0:-", "5:-:-:-:0:以上货物当面点清", "6:七号:1:4:4:-"}));
    // Loading gives back the 6 kept rows. The unpriced line keeps an empty price but shows amount
    // "0.00", and the remark-only row has an empty quantity.
    const QList<NoteLine> loaded = DeliveryLines("A1");
    ASSERT_EQ(loaded.size(), 6);
    EXPECT_EQ(loaded[3].quantity, "2");
    EXPECT_EQ(loaded[3].price, "");
    EXPECT_EQ(loaded[3].amount, "0.00");
    EXPECT_EQ(loaded[4].quantity, "");

    // A free line whose typed quantity is no number is named, not dropped.
    lines[1] = line(QStringLiteral("赠品"), "两箱", "0", "");
    // The error names grid row 2 (counted from 1) and quotes the typed text.
    const auto refused = CheckInput(note("A2", "20.00", lines));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QStringLiteral("第 2 行的数量“两箱”")))
        << refused.error().toStdString();
}

TEST_P(DeliveryStoreOnBothTest, LineValuesAndPerDigitMoneyColumns) {
    struct Case {
        QString qty, price, amount;
        QString num, priceOut, subTotal;
        QStringList money;  // Money9 .. Money1
    };
    // The digit columns hold a "￥" left of the highest digit and blanks above it. For 12345678 the
    // leading "1" does not fit in nine boxes. A minus sign takes a box of its own.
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
        // Price and SubTotal use 'g' with 15 digits, so 1234567.89 is not cut to six significant
        // digits; Num is compared in the short form.
        EXPECT_EQ(QString::number(q.value(0).toDouble()), c.num);
        EXPECT_EQ(QString::number(q.value(1).toDouble(), 'g', 15), c.priceOut);
        EXPECT_EQ(QString::number(q.value(2).toDouble(), 'g', 15), c.subTotal);
        QStringList money;
        // Columns 3 to 11 of the query are Money9 down to Money1.
        for (int i = 3; i < 12; ++i) money << q.value(i).toString();
        // The 1234567.89 row also lists the "￥" that falls left of Money9.
        EXPECT_EQ(money, c.money.mid(c.money.size() - 9));
    }
}

// Apostrophes in the number, the customer, the product and the remark must come back unchanged;
// the empty address must read back as "".
TEST_P(DeliveryStoreOnBothTest, HeaderIsStoredAsTypedApostrophesIncluded) {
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
    // ToDateTime turns the backend's date value into a QDateTime, so both databases compare equal
    // to the typed time.
    EXPECT_EQ(data::ToDateTime(q.value(2)), QDateTime(QDate(2015, 9, 13), QTime(14, 5, 0)));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("O'Neil's 螺丝"));
    EXPECT_EQ(q.value(4).toString(), "it's");
    EXPECT_EQ(q.value(5).toString(), "");
}

// Refused in turn: quantity "-", price "abc", and an empty quantity with a price. Each error names
// grid row 3 and the column word.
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
    // A refused check writes nothing to the database.
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 0);
}

TEST_P(DeliveryStoreOnBothTest, CounterAdvancesOncePerStoredNote) {
    data::WriteConfigString("Main", "DeliveryNOPreCustom", "A");
    // With only the prefix set, the defaults give no date part and counter 0000001.
    ASSERT_EQ(*GetDeliveryNO(), "A0000001");
    StoreResult r = AddDelivery(prepared(note("A0000001", "5", {line("p", "1", "5", "5.00")})));
    ASSERT_TRUE(r.stored);
    EXPECT_EQ(r.deliveryNO, "A0000001");
    // One stored note moves the counter by one.
    EXPECT_EQ(counter(), "0000002");
    EXPECT_EQ(*GetDeliveryNO(), "A0000002");
}

TEST_P(DeliveryStoreOnBothTest, ATakenNumberGetsTheNextFreeOneAndTheUserIsTold) {
    // Collects the messages the data layer reports to the user; a renumbering must not produce
    // any.
    testsupport::FailureRecorder failures;
    data::WriteConfigString("Main", "DeliveryNOPreCustom", "A");
    ASSERT_TRUE(AddDelivery(prepared(note("A0000001", "5", {line("p", "1", "5", "5.00")}))).stored);
    // The editor still shows the old number in another letter case: the note goes under A0000002.
    StoreResult copy = AddDelivery(prepared(note("a0000001", "7", {line("q", "1", "7", "7.00")})));
    ASSERT_TRUE(copy.stored);
    EXPECT_EQ(copy.deliveryNO, "A0000002");
    EXPECT_TRUE(copy.notice.contains("A0000002")) << copy.notice.toStdString();
    // After a renumbering, the counter goes on from the number actually used.
    EXPECT_EQ(counter(), "0000003");
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail where DeliveryNO = 'A0000002'"),
              1);

    // The counter was set back (or an older version crashed right after a store): the shown
    // and the counter's number are taken, so the first free one after them is used and the
    // counter goes on from there.
    data::WriteConfigString("Main", "DeliveryNOBeginNum", "0000001");
    // Traced: the counter gives A0000001 (taken), the shown A0000002 is taken too, so A0000003 is
    // used and the counter becomes 0000004.
    StoreResult skipped =
        AddDelivery(prepared(note("A0000002", "9", {line("r", "1", "9", "9.00")})));
    ASSERT_TRUE(skipped.stored) << skipped.message.toStdString();
    EXPECT_EQ(skipped.deliveryNO, "A0000003");
    EXPECT_TRUE(skipped.notice.contains("A0000002") && skipped.notice.contains("A0000003"))
        << skipped.notice.toStdString();
    EXPECT_EQ(counter(), "0000004");
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail where DeliveryNO = 'A0000003'"),
              1);

    // A shown number that is free is stored as it is, without a word.
    StoreResult plain = AddDelivery(prepared(note("A0000004", "9", {line("s", "1", "9", "9.00")})));
    ASSERT_TRUE(plain.stored);
    EXPECT_EQ(plain.deliveryNO, "A0000004");
    EXPECT_TRUE(plain.notice.isEmpty());
    EXPECT_TRUE(failures.messages.isEmpty()) << failures.messages.join("\n").toStdString();
}

// This trigger uses SQLite syntax, so this test runs on SQLite only. It aborts the second line's
// insert after the first line has gone in.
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
    // No header and no line remain, so the first line's insert was undone too; the counter is
    // still at its start.
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 0);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail"), 0);
    EXPECT_EQ(counter(), "0000001");

    // A correction that fails keeps the stored note as it was.
    ASSERT_TRUE(AddDelivery(prepared(note("B1", "5", {line("old", "1", "5", "5.00")}))).stored);
    // The correction's lines include "boom", so it fails partway through; the old line and the
    // total of 5 must survive.
    StoreResult fix = ReplaceDelivery("B1", prepared(note("B1", "10", lines)));
    EXPECT_FALSE(fix.stored);
    EXPECT_EQ(
        QueryCount(
            "select count(*) from tb_DeliveryDetail where DeliveryNO = 'B1' and Product = 'old'"),
        1);
    EXPECT_EQ(
        QueryCount(
            "select count(*) from tb_DeliveryMain where DeliveryNO = 'B1' and TotalMoney = 5"),
        1);
}

// A correction rewrites both the header (new total and creator) and the lines under the same
// number, and it does not touch the counter.
TEST_P(DeliveryStoreOnBothTest, ACorrectionKeepsItsNumberReplacesTheLinesAndKeepsTheCounter) {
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
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 1);
    EXPECT_EQ(
        QueryCount(
            "select count(*) from tb_DeliveryMain where CreateRealName = ? and TotalMoney = 8",
            {QStringLiteral("李四")}),
        1);
    const QList<NoteLine> rows = DeliveryLines("A0000001");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].product, "c");
    EXPECT_EQ(rows[0].quantity, "2");
}

// RecentMonth spans 15 days either side of today: 2015-09-13 gives 08-29 to 09-28, and 2015-12-31
// gives 12-16 to 2016-01-15. CurrentMonth covers whole days, including 2016-02-29. All has no
// bounds.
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

// The notes list newest first. T1 at 00:00:00 and T2 at 23:59:59 both count as today, so the
// bounds include both ends. AHEAD falls inside both month windows, and OLD shows only under All.
TEST_P(DeliveryStoreOnBothTest, ListingAndDeletingFollowTheFilter) {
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

    // Deleting by the listed ids also removes the lines of those notes: 4 detail rows become 2.
    ASSERT_TRUE(DeleteDeliveriesById(ListIds(ListFilter::Today, now)));
    EXPECT_EQ(numbers(ListFilter::All), QStringList({"OLD", "AHEAD"}));
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail"), 2);

    EXPECT_TRUE(DeleteDelivery("OLD"));
    // A second delete of the same number finds nothing and returns false.
    EXPECT_FALSE(DeleteDelivery("OLD"));
    EXPECT_EQ(numbers(ListFilter::All), QStringList({"AHEAD"}));
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail"), 1);
}

// The process dies at each step of a store: the note is there whole or not at all, and the
// counter is already past its number, so the next store goes through under the number shown.
TEST_P(DeliveryStoreOnBothTest, ACrashAtAnyStepOfAStoreLeavesAGapNeverACounterOnAStoredNote) {
    data::WriteConfigString("Main", "DeliveryNOPreCustom", "A");
    const struct {
        const char* step;
        bool stored;
    } cases[] = {{"counter written", false}, {"committed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const QString shown = *GetDeliveryNO();
        // The lambda captures by reference. The child is a forked copy, so it reads its own copies
        // of c and shown.
        const pid_t child = runChild([&] {
            cutAt = c.step;
            SetStoreStepHook(cutOff);
            AddDelivery(fortyLines(shown));
            return 0;
        });
        const int status = waitChild(child);
        // Exit code 9 proves the hook fired at that step; a return of 0 would mean the store ran
        // to the end.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
        EXPECT_EQ(DeliveryNOExists(shown), c.stored);
        EXPECT_EQ(
            QueryCount("select count(*) from tb_DeliveryDetail where DeliveryNO = ?", {shown}),
            c.stored ? kLineCount : 0);
        const QString next = *GetDeliveryNO();
        EXPECT_NE(next, shown);
        EXPECT_FALSE(DeliveryNOExists(next)) << next.toStdString();
    }
    // Each of the two cut attempts moved the counter once, from 0000001 to 0000003.
    EXPECT_EQ(counter(), "0000003");
    const QString shown = *GetDeliveryNO();
    // After both crashes, an ordinary store takes the shown number without a notice.
    const StoreResult r = AddDelivery(fortyLines(shown));
    ASSERT_TRUE(r.stored) << r.message.toStdString();
    EXPECT_EQ(r.deliveryNO, shown);
    EXPECT_TRUE(r.notice.isEmpty());
}

// kill -9 at random moments while notes are stored one after another: every note the child
// saw stored is there with all its lines, no note is stored in part, and the counter never
// points at a stored note.
TEST_F(DeliveryStoreTest, KilledWhileStoringLosesNothingAndNeverLeavesTheCounterOnANote) {
    data::WriteConfigString("Main", "DeliveryNOPreCustom", "K");
    QStringList reported;
    // The kill comes at a different moment each round: 5 + (round * 13) % 60 ms, for example 5,
    // 18, 31, and 10 in round 5.
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = runChild([&] {
            ::close(fds[0]);
            for (;;) {
                const data::Expected<QString> shown = GetDeliveryNO();
                // Codes 3 and 4 mark a failure; WIFSIGNALED below turns any such self-exit into a
                // failed test.
                if (!shown) return 3;
                const StoreResult r = AddDelivery(fortyLines(*shown));
                if (!r.stored) return 4;
                // A note is reported only after AddDelivery returns. A note killed before
                // reporting may still be stored, so the header count below is checked with at
                // least, not with equal.
                writeLine(fds[1], r.deliveryNO);
            }
        });
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + (round * 13) % 60));
        ::kill(child, SIGKILL);
        const int status = waitChild(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        reported << readLines(fds[0]);
        const QString next = *GetDeliveryNO();
        // After every kill, the counter's next number must still be free.
        ASSERT_FALSE(DeliveryNOExists(next)) << "round " << round << ": " << next.toStdString();
    }
    for (const QString& no : reported) {
        EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail where DeliveryNO = ?", {no}),
                  kLineCount)
            << no.toStdString();
    }
    EXPECT_GE(QueryCount("select count(*) from tb_DeliveryMain"), reported.size());
    // Every header has exactly 40 lines, and no line is left without its header.
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain m where (select count(*) from"
                         " tb_DeliveryDetail d where d.DeliveryNO = m.DeliveryNO) <> 40"),
              0);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryDetail d where not exists (select 1 from"
                         " tb_DeliveryMain m where m.DeliveryNO = d.DeliveryNO)"),
              0);
    EXPECT_TRUE(failures.messages.isEmpty()) << failures.messages.join("\n").toStdString();
}

// Two instances on one data folder store notes back to back, each under the number its
// editor showed a moment before: nothing is refused, no number is stored twice, and a note
// whose shown number the other instance took meanwhile gets the next free one.
TEST_P(DeliveryStoreOnBothTest, TwoInstancesStoringTheSameFreshNumberNeverRefuseNorShareIt) {
    data::WriteConfigString("Main", "DeliveryNOPreCustom", "W");
    constexpr int kEach = 12;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = runChild([&] {
            ::close(fds[0]);
            testsupport::FailureRecorder failures;
            for (int n = 0; n < kEach; ++n) {
                const data::Expected<QString> shown = GetDeliveryNO();
                if (!shown) return 3;
                const StoreResult r =
                    AddDelivery(prepared(note(*shown, "5", {line("p", "1", "5", "5.00")})));
                writeLine(fds[1], r.stored ? QStringLiteral("stored ") + r.deliveryNO + " " +
                                                 (r.notice.isEmpty() ? "as shown" : "renumbered")
                                           : QStringLiteral("refused ") + r.message);
            }
            // Anything the data layer reported in a child comes back as a "failure" line and fails
            // the startsWith check below.
            for (const QString& m : failures.messages) writeLine(fds[1], "failure " + m);
            return 0;
        });
    }
    ::close(fds[1]);
    // Blocks until both children have exited and their write ends are closed.
    const QStringList lines = readLines(fds[0]);
    for (pid_t child : children) EXPECT_EQ(waitChild(child), 0);

    QSet<QString> numbers;
    for (const QString& l : lines) {
        ASSERT_TRUE(l.startsWith("stored ")) << l.toStdString();
        numbers << l.section(' ', 1, 1);
    }
    // 24 reports, 24 distinct numbers and 24 headers mean nothing was refused and no number was
    // shared.
    EXPECT_EQ(lines.size(), 2 * kEach);
    EXPECT_EQ(numbers.size(), 2 * kEach);
    EXPECT_EQ(QueryCount("select count(*) from tb_DeliveryMain"), 2 * kEach);
    EXPECT_FALSE(DeliveryNOExists(*GetDeliveryNO()));
}

}  // namespace
