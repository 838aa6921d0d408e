#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/ProductStore.h"
#include "support/TestSupport.h"
#include "ui/ListGrid.h"

using namespace masterdata;

namespace {

using ListPagingTest = testsupport::DataFolderTest;

// Names of the rows 0..n-1 as the grid shows them (column 3 is the name).
QStringList shownNames(const ui::ListGridModel& model, const QList<int>& rows) {
    QStringList out;
    for (int r : rows) out << model.cellText(r, 3);
    return out;
}

TEST_F(ListPagingTest, WindowsReadInAnyOrderShowTheRowsNewestFirst) {
    const int n = 3 * ui::ListGridModel::kPageRows + 5;
    {
        data::Transaction tx;
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(
                InsertProduct("P" + QString::number(i), "N" + QString::number(i), "个", "1", ""));
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_TRUE(DeleteProduct(10));  // a gap in the keys: positions, not keys, make the rows
    ui::ListGridModel model({"Code", "Name", "Unit", "Price", "Remark"});
    ASSERT_TRUE(model.setPaged({ProductListSize, ProductListWindow}));
    ASSERT_EQ(model.rowCount(), n - 1);
    // A jump to the end first (skipping), then from the top by key, then the middle.
    const int last = n - 2;
    EXPECT_EQ(shownNames(model, {last, last - 1}), (QStringList{"N0", "N1"}));
    EXPECT_EQ(model.cellText(last, 0), QString::number(n - 1));  // running number
    QStringList all;
    for (int r = 0; r <= last; ++r) all << model.cellText(r, 3);
    QStringList expected;
    for (int i = n - 1; i >= 0; --i) {
        if (i != 9) expected << "N" + QString::number(i);
    }
    EXPECT_EQ(all, expected);
    EXPECT_EQ(model.rowId(0), n);
    EXPECT_EQ(model.cellText(0, 1), QString::number(n));
}

TEST_F(ListPagingTest, RowsOfAnotherConnectionShowAfterTheNextLoad) {
    ASSERT_TRUE(InsertCustomer("C1", QStringLiteral("甲公司"), "", "", ""));
    ui::ListGridModel model({"Code", "Name", "Contact", "Phone", "Address"});
    ASSERT_TRUE(model.setPaged({CustomerListSize, CustomerListWindow}));
    ASSERT_EQ(model.rowCount(), 1);
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(data::Connection(), "other");
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("insert into tb_Customer(Code, CustomerName) values('C2', '乙公司')"));
    }
    QSqlDatabase::removeDatabase("other");
    // The listed rows stay as counted until the list is loaded again.
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.cellText(0, 3), QStringLiteral("甲公司"));
    ASSERT_TRUE(model.setPaged({CustomerListSize, CustomerListWindow}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(shownNames(model, {0, 1}),
              (QStringList{QStringLiteral("乙公司"), QStringLiteral("甲公司")}));
}

}  // namespace
