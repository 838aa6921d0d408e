#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "delivery/ProductPicker.h"
#include "masterdata/ProductSearchIndex.h"
#include "masterdata/ProductStore.h"
#include "support/TestSupport.h"

using delivery::ProductPicker;
using delivery::ProductPickerModel;
using masterdata::ProductSearchIndex;

namespace {

class ProductPickerTest : public testsupport::BothDatabasesTest {
protected:
    void TearDown() override {
        ProductSearchIndex::instance().holdReads(false);
        ProductSearchIndex::setReadAtOnceUpTo(readAtOnce_);
        BothDatabasesTest::TearDown();
    }
    void insert(int from, int to, const QString& name) {
        data::Transaction tx;
        for (int i = from; i <= to; ++i)
            ASSERT_TRUE(masterdata::InsertProduct(QStringLiteral("C%1").arg(i), name.arg(i), "个",
                                                  "2", ""));
        tx.commit();
    }
    // Another workstation adds a product over a connection of its own.
    void insertElsewhere(const QString& code, const QString& name) {
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(data::Connection(), "elsewhere");
            ASSERT_TRUE(other.open());
            QSqlQuery q(other);
            ASSERT_TRUE(q.prepare(
                "insert into tb_Product(Code, Name, Unit, Price, Remark) values(?,?,?,?,?)"));
            for (const QVariant& v : QVariantList{code, name, QStringLiteral("米"), 9.5, ""})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
        }
        QSqlDatabase::removeDatabase("elsewhere");
    }
    QString name(ProductPicker& p, int row) {
        return p.model()->index(row, ProductPickerModel::ColName).data().toString();
    }

    const qint64 readAtOnce_ = ProductSearchIndex::readAtOnceUpTo();
};

TEST_P(ProductPickerTest, FindsAProductAddedByAnotherWorkstation) {
    insert(1, 3, QStringLiteral("铜管%1"));
    ProductPicker picker;
    picker.search(QStringLiteral("铜"));
    ASSERT_EQ(picker.rowCount(), 3);
    EXPECT_EQ(picker.countLabel()->text(), QStringLiteral("共 3 个产品符合"));

    insertElsewhere("ZT", QStringLiteral("紫铜管"));
    picker.search(QStringLiteral("铜"));
    ASSERT_EQ(picker.rowCount(), 4);
    EXPECT_EQ(name(picker, 0), QStringLiteral("紫铜管"));  // newest first
    EXPECT_EQ(picker.model()->index(0, ProductPickerModel::ColPrice).data().toString(), "9.50");
    picker.search(QStringLiteral("紫铜"));
    EXPECT_EQ(picker.rowCount(), 1);
    EXPECT_EQ(picker.countLabel()->text(), QStringLiteral("共 1 个产品符合"));
}

// Over a large catalogue every keystroke only starts a search: the rows follow once, for the
// text as typed last, and further pages come as the user moves down.
TEST_P(ProductPickerTest, TypingFastShowsOnlyTheAnswerForTheLastText) {
    insert(1, 130, QStringLiteral("螺栓M%1"));
    insert(131, 140, QStringLiteral("螺母M%1"));
    ProductPicker picker;
    picker.model()->setSearchApartFrom(0);
    QSignalSpy answers(picker.model(), &ProductPickerModel::searched);
    for (const QString& typed : {QStringLiteral("螺"), QStringLiteral("螺栓"),
                                 QStringLiteral("螺栓M1"), QStringLiteral("螺栓M12")}) {
        picker.search(typed);
        EXPECT_FALSE(picker.model()->isCurrent());
    }
    EXPECT_EQ(picker.rowCount(), 0);  // nothing was waited for
    QTRY_VERIFY(picker.model()->isCurrent());
    EXPECT_EQ(answers.count(), 1);
    // 螺栓M12 and 螺栓M120 to M129, newest first.
    ASSERT_EQ(picker.rowCount(), 11);
    EXPECT_EQ(name(picker, 0), QStringLiteral("螺栓M129"));
    EXPECT_EQ(name(picker, 10), QStringLiteral("螺栓M12"));
    EXPECT_EQ(picker.countLabel()->text(), QStringLiteral("共 11 个产品符合"));

    // A product is taken from the rows of the text as typed, even before the answer came.
    picker.search(QStringLiteral("螺母"));
    EXPECT_EQ(picker.currentRow(), 0);
    EXPECT_EQ(name(picker, 0), QStringLiteral("螺母M140"));
    EXPECT_EQ(picker.rowCount(), 10);

    picker.search(QStringLiteral("螺栓"));
    QTRY_VERIFY(picker.model()->isCurrent());
    EXPECT_EQ(picker.rowCount(), ProductPickerModel::kPageSize);
    EXPECT_EQ(picker.countLabel()->text(), QStringLiteral("共 130 个产品符合"));
    picker.moveBy(ProductPickerModel::kPageSize + 10);
    EXPECT_EQ(picker.currentRow(), ProductPickerModel::kPageSize + 10);
    EXPECT_EQ(name(picker, ProductPickerModel::kPageSize + 10), QStringLiteral("螺栓M70"));
    picker.moveBy(1000);
    EXPECT_EQ(picker.rowCount(), 130);
    EXPECT_EQ(name(picker, 129), QStringLiteral("螺栓M1"));
}

// The picker never waits for the catalogue to be read: it lists the newest matches and says
// that the index is being built, then shows the full answer by itself.
TEST_P(ProductPickerTest, WhileTheIndexIsBuiltTheNewestAreListed) {
    ProductSearchIndex::setReadAtOnceUpTo(5);
    insert(1, 40, QStringLiteral("角阀%1"));
    ProductSearchIndex::instance().invalidate();
    ProductSearchIndex::instance().holdReads(true);
    ProductPicker picker;  // starts reading the catalogue
    ASSERT_TRUE(ProductSearchIndex::instance().isReading());
    picker.search(QStringLiteral("角阀"));
    EXPECT_TRUE(picker.model()->isPartial());
    EXPECT_EQ(picker.rowCount(), 40);
    EXPECT_EQ(name(picker, 0), QStringLiteral("角阀40"));
    EXPECT_TRUE(picker.countLabel()->text().startsWith(QStringLiteral("正在建立产品索引")));
    ProductSearchIndex::instance().holdReads(false);
    QTRY_VERIFY_WITH_TIMEOUT(!picker.model()->isPartial(), 30000);
    EXPECT_EQ(picker.countLabel()->text(), QStringLiteral("共 40 个产品符合"));
    EXPECT_EQ(picker.rowCount(), 40);
}

TARNEX_ON_BOTH_DATABASES(ProductPickerTest);

}  // namespace
