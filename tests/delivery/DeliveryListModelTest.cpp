#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "delivery/DeliveryListModel.h"
#include "support/TestSupport.h"

using namespace delivery;

namespace {

const QDateTime kNow(QDate(2026, 3, 15), QTime(12, 0, 0));

template <typename Base>
class ListModelFixture : public Base {
public:
    // Stores a bare note header, here or through a second connection (another workstation).
    void store(const QString& no, const QDateTime& when, bool otherConnection = false) {
        const QString sql =
            "insert into tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney)"
            " values (?, ?, ?, 10)";
        const QVariantList params{no, data::DateTimeParam(when), QStringLiteral("客户")};
        if (!otherConnection) {
            ASSERT_TRUE(data::InsertRecord(sql, params));
            return;
        }
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(data::Connection(), "other");
            ASSERT_TRUE(other.open());
            QSqlQuery q(other);
            ASSERT_TRUE(q.prepare(sql));
            for (const QVariant& p : params) q.addBindValue(p);
            ASSERT_TRUE(q.exec());
        }
        QSqlDatabase::removeDatabase("other");
    }
    QStringList numbers(const DeliveryListModel& model, int first, int count) {
        QStringList out;
        for (int r = first; r < first + count; ++r) {
            const ListRow* row = model.rowAt(r);
            out << (row ? row->deliveryNO : QStringLiteral("<none>"));
        }
        return out;
    }
};

using DeliveryListModelTest = ListModelFixture<testsupport::DataFolderTest>;
using DeliveryListModelPostgresTest = ListModelFixture<testsupport::PostgresDataFolderTest>;

QString no(int i) { return QStringLiteral("N%1").arg(i, 4, 10, QChar('0')); }

template <typename F>
void readsWindowsInAnyOrder(F& t) {
    const int n = 2 * DeliveryListModel::kPageSize + 7;
    {
        data::Transaction tx;
        for (int i = 0; i < n; ++i) t.store(no(i), kNow.addDays(-i));
        ASSERT_TRUE(tx.commit());
    }
    DeliveryListModel model;
    QSignalSpy counted(&model, &DeliveryListModel::counted);
    ASSERT_TRUE(model.reload(ListFilter::All, kNow));
    // The first window is there at once; the count follows when the events are next handled.
    EXPECT_FALSE(model.countKnown());
    EXPECT_EQ(model.rowCount(), DeliveryListModel::kPageSize);
    EXPECT_EQ(t.numbers(model, 0, 1), QStringList{no(n - 1)});
    ASSERT_TRUE(counted.wait(5000));
    ASSERT_TRUE(model.countKnown());
    ASSERT_EQ(model.rowCount(), n);
    // The end first (a jump), then everything from the top (window after window by key).
    EXPECT_EQ(t.numbers(model, n - 2, 2), (QStringList{no(1), no(0)}));
    QStringList expected;
    for (int i = n - 1; i >= 0; --i) expected << no(i);
    EXPECT_EQ(t.numbers(model, 0, n), expected);
    EXPECT_EQ(model.data(model.index(n - 1, DeliveryListModel::ColNumber)).toInt(), n);
    // A filter counts and lists only its notes: 15 days either side of today.
    ASSERT_TRUE(model.reload(ListFilter::RecentMonth, kNow));
    EXPECT_TRUE(model.countKnown());
    EXPECT_EQ(model.rowCount(), 16);
    EXPECT_EQ(t.numbers(model, 15, 1), QStringList{no(0)});

    // Notes stored between the first window and the count are not counted twice: the one this
    // program stored is on top, the other workstation's shows after the next reload.
    ASSERT_TRUE(model.reload(ListFilter::All, kNow));
    ASSERT_FALSE(model.countKnown());
    t.store("OTHER", kNow, true);
    t.store("MINE", kNow);
    ASSERT_TRUE(model.addStored("MINE"));
    model.finishCount();
    ASSERT_TRUE(model.countKnown());
    EXPECT_EQ(model.rowCount(), n + 1);
    EXPECT_EQ(t.numbers(model, 0, 2), (QStringList{"MINE", no(n - 1)}));
    EXPECT_EQ(t.numbers(model, n, 1), QStringList{no(0)});
    // A second reload before the first count came in: only its own count is taken.
    ASSERT_TRUE(model.reload(ListFilter::All, kNow));
    ASSERT_TRUE(model.reload(ListFilter::RecentMonth, kNow));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 18);
}

TEST_F(DeliveryListModelTest, ReadsTheListInWindowsInAnyOrder) { readsWindowsInAnyOrder(*this); }
TEST_F(DeliveryListModelPostgresTest, ReadsTheListInWindowsInAnyOrder) {
    readsWindowsInAnyOrder(*this);
}

template <typename F>
void storedNotesJoinTheList(F& t) {
    t.store("A1", kNow.addDays(-1));
    DeliveryListModel model;
    ASSERT_TRUE(model.reload(ListFilter::All, kNow));
    ASSERT_EQ(model.rowCount(), 1);

    // Another workstation stores a note: it shows after the next reload, not before, and
    // deleting "all listed" meanwhile leaves it alone.
    t.store("B1", kNow, true);
    EXPECT_EQ(model.rowCount(), 1);
    // This program stores one: it goes on top at once.
    t.store("A2", kNow);
    ASSERT_TRUE(model.addStored("a2"));
    EXPECT_EQ(t.numbers(model, 0, 2), (QStringList{"A2", "A1"}));
    EXPECT_EQ(model.ids().size(), 2);
    EXPECT_FALSE(model.addStored("NOPE"));

    ASSERT_TRUE(model.reload(ListFilter::All, kNow));
    EXPECT_EQ(t.numbers(model, 0, 3), (QStringList{"A2", "B1", "A1"}));

    // Today's list takes a note stored for today, not one dated yesterday.
    ASSERT_TRUE(model.reload(ListFilter::Today, kNow));
    ASSERT_EQ(model.rowCount(), 2);
    t.store("A3", kNow.addDays(-1));
    EXPECT_FALSE(model.addStored("A3"));
    t.store("A4", kNow);
    EXPECT_TRUE(model.addStored("A4"));
    EXPECT_EQ(t.numbers(model, 0, 3), (QStringList{"A4", "A2", "B1"}));
    ASSERT_TRUE(DeleteDeliveriesById(model.ids()));
    ASSERT_TRUE(model.reload(ListFilter::All, kNow));
    EXPECT_EQ(t.numbers(model, 0, 2), (QStringList{"A3", "A1"}));
}

TEST_F(DeliveryListModelTest, StoredNotesJoinTheListAndOthersShowAfterAReload) {
    storedNotesJoinTheList(*this);
}
TEST_F(DeliveryListModelPostgresTest, StoredNotesJoinTheListAndOthersShowAfterAReload) {
    storedNotesJoinTheList(*this);
}

}  // namespace
