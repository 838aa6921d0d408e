#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/Provisioning.h"
#include "masterdata/ProductSearchIndex.h"
#include "masterdata/ProductStore.h"
#include "support/TestSupport.h"

using namespace masterdata;

namespace {

template <typename Base>
class ProductSearchFixture : public Base {
public:
    // A second connection to the same database, as another workstation or program has.
    void otherConnection(const QString& sql, const QVariantList& params) {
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
};

using ProductSearchTest = ProductSearchFixture<testsupport::DataFolderTest>;
using ProductSearchPostgresTest = ProductSearchFixture<testsupport::PostgresDataFolderTest>;

QStringList names(const QList<Product>& products) {
    QStringList out;
    for (const Product& p : products) out << p.name;
    return out;
}

void searchesByAnyPart() {
    const QStringList rows[] = {
        {"LS-01", QStringLiteral("不锈钢螺丝 M3")}, {"TG-02", QStringLiteral("铜管接头 DN15")},
        {"ls-03", QStringLiteral("镀锌螺丝 M4")},   {"x%_9", QStringLiteral("百分号 100%")},
        {"P5", QStringLiteral("Öl-Filter")},
    };
    for (const QStringList& r : rows) ASSERT_TRUE(InsertProduct(r[0], r[1], "个", "1", ""));
    struct Case {
        QString typed;
        QStringList expected;  // newest first
    };
    const Case cases[] = {
        {QStringLiteral("螺"), {QStringLiteral("镀锌螺丝 M4"), QStringLiteral("不锈钢螺丝 M3")}},
        {QStringLiteral("螺丝"), {QStringLiteral("镀锌螺丝 M4"), QStringLiteral("不锈钢螺丝 M3")}},
        {QStringLiteral("铜管"), {QStringLiteral("铜管接头 DN15")}},
        {QStringLiteral(" dn1 "), {QStringLiteral("铜管接头 DN15")}},  // trimmed, any case
        {QStringLiteral("LS-0"), {QStringLiteral("镀锌螺丝 M4"), QStringLiteral("不锈钢螺丝 M3")}},
        {QStringLiteral("%"), {QStringLiteral("百分号 100%")}},  // no wildcard
        {QStringLiteral("_"), {QStringLiteral("百分号 100%")}},
        {QStringLiteral("öl"), {QStringLiteral("Öl-Filter")}},
        {QStringLiteral("丝 M3"), {QStringLiteral("不锈钢螺丝 M3")}},
        {QStringLiteral("01不"), {}},  // code and name are separate texts
        {QStringLiteral("铁"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(SearchProducts(c.typed, 50)), c.expected) << c.typed.toStdString();
    EXPECT_EQ(SearchProducts("", 3).size(), 3);
    EXPECT_EQ(names(SearchProducts(QStringLiteral("螺丝"), 1)),
              QStringList{QStringLiteral("镀锌螺丝 M4")});
}

TEST_F(ProductSearchTest, FindsAnyPartOfCodeOrName) { searchesByAnyPart(); }
TEST_F(ProductSearchPostgresTest, FindsAnyPartOfCodeOrName) { searchesByAnyPart(); }

// The index is loaded by the first search; what happens afterwards must show in the next one.
template <typename Fixture>
void followsChanges(Fixture& t) {
    ASSERT_TRUE(InsertProduct("A1", QStringLiteral("铜管接头"), "个", "1", ""));
    ASSERT_EQ(SearchProducts(QStringLiteral("铜"), 50).size(), 1);

    // Through this program: a change of name, a new product, a deletion.
    const qint64 first = SearchProducts(QStringLiteral("铜"), 50).first().id;
    Product p = SearchProducts(QStringLiteral("铜"), 50).first();
    p.name = QStringLiteral("黄铜弯头");
    ASSERT_TRUE(UpdateProduct(p));
    EXPECT_EQ(names(SearchProducts(QStringLiteral("铜"), 50)),
              QStringList{QStringLiteral("黄铜弯头")});
    EXPECT_TRUE(SearchProducts(QStringLiteral("接头"), 50).isEmpty());
    ASSERT_TRUE(InsertProduct("A2", QStringLiteral("铜排"), "个", "1", ""));
    EXPECT_EQ(names(SearchProducts(QStringLiteral("铜"), 50)),
              (QStringList{QStringLiteral("铜排"), QStringLiteral("黄铜弯头")}));

    // Through another connection: an added product, a renamed one, a deleted one.
    t.otherConnection("insert into tb_Product(Code, Name, Unit, Price, Remark) values(?,?,?,?,?)",
                      {"B1", QStringLiteral("紫铜管"), QStringLiteral("米"), 3.5, ""});
    const QList<Product> found = SearchProducts(QStringLiteral("紫铜"), 50);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().unit, QStringLiteral("米"));
    t.otherConnection("update tb_Product set Name = ? where ID = ?",
                      {QStringLiteral("不锈钢弯头"), first});
    EXPECT_EQ(names(SearchProducts(QStringLiteral("弯头"), 50)),
              QStringList{QStringLiteral("不锈钢弯头")});
    t.otherConnection("delete from tb_Product where Name = ?", {QStringLiteral("铜排")});
    EXPECT_EQ(names(SearchProducts(QStringLiteral("铜"), 50)),
              QStringList{QStringLiteral("紫铜管")});

    ASSERT_TRUE(DeleteProduct(found.first().id));
    EXPECT_TRUE(SearchProducts(QStringLiteral("铜"), 50).isEmpty());
    EXPECT_EQ(SearchProducts("", 50).size(), 1);
}

TEST_F(ProductSearchTest, FollowsChangesOfThisAndOtherConnections) { followsChanges(*this); }
TEST_F(ProductSearchPostgresTest, FollowsChangesOfThisAndOtherConnections) {
    followsChanges(*this);
}

TEST_F(ProductSearchTest, AnotherDataFolderIsReadAfresh) {
    ASSERT_TRUE(InsertProduct("A1", QStringLiteral("铜管接头"), "个", "1", ""));
    ASSERT_EQ(SearchProducts(QStringLiteral("铜"), 50).size(), 1);
    QTemporaryDir other;
    data::CloseConnections();
    data::SetDataDir(other.path());
    ASSERT_TRUE(data::ProvisionDataDir(other.path()).ok());
    EXPECT_TRUE(SearchProducts(QStringLiteral("铜"), 50).isEmpty());
}

// Tables above a size are read by a thread of their own; here the size is made small.
class ReadInBackground {
public:
    explicit ReadInBackground(qint64 upTo) : before_(ProductSearchIndex::readAtOnceUpTo()) {
        ProductSearchIndex::setReadAtOnceUpTo(upTo);
    }
    ~ReadInBackground() {
        ProductSearchIndex::instance().holdReads(false);
        ProductSearchIndex::setReadAtOnceUpTo(before_);
    }

private:
    qint64 before_;
};

void insertNumbered(int from, int to, const QString& name) {
    data::Transaction tx;
    for (int i = from; i <= to; ++i)
        ASSERT_TRUE(InsertProduct(QStringLiteral("N%1").arg(i), name.arg(i), "个", "1", ""));
    tx.commit();
}

// While the catalogue is read in the background the newest products are searched by the
// database; what this program changes meanwhile is kept when the read is taken over.
template <typename Fixture>
void readsALargeCatalogueApart(Fixture& t) {
    ReadInBackground small(10);
    ProductSearchIndex& index = ProductSearchIndex::instance();
    const int n = ProductSearchIndex::kNewestSearched + 40;
    const auto numbered = [](int i) { return QStringLiteral("垫片%1号").arg(i); };
    insertNumbered(1, n, QStringLiteral("垫片%1号"));
    index.invalidate();  // as at the start of the program
    ASSERT_TRUE(InsertProduct("OLD", QStringLiteral("铜垫片"), "个", "1", ""));
    index.holdReads(true);

    bool ok = false, complete = true;
    QList<qint64> ids = index.search(QStringLiteral("号"), 3, &ok, &complete);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(complete);
    EXPECT_EQ(index.count(QStringLiteral("号")), -1);
    // The newest ones are found at once; the oldest lie outside of what is searched now.
    EXPECT_EQ(names(ProductsByIds(ids)),
              (QStringList{numbered(n), numbered(n - 1), numbered(n - 2)}));
    EXPECT_TRUE(index.search(QStringLiteral("垫片1号"), 3).isEmpty());

    // Changes while the read runs.
    Product renamed = ProductsByIds({ids.at(1)}).first();
    renamed.name = QStringLiteral("弹簧垫圈");
    ASSERT_TRUE(UpdateProduct(renamed));
    ASSERT_TRUE(DeleteProduct(ids.at(2)));

    ASSERT_TRUE(index.waitUntilReady(60000));
    ids = index.search(QStringLiteral("号"), 3, &ok, &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(names(ProductsByIds(ids)),
              (QStringList{numbered(n), numbered(n - 3), numbered(n - 4)}));
    EXPECT_EQ(index.count(QStringLiteral("号")), n - 2);
    EXPECT_EQ(index.count(QStringLiteral("垫片1号")), 1);
    EXPECT_EQ(index.count(QStringLiteral("弹簧")), 1);
    EXPECT_EQ(index.count(""), n);

    // Another connection adds a product: found with the next keystroke, without a new read.
    t.otherConnection("insert into tb_Product(Code, Name, Unit, Price, Remark) values(?,?,?,?,?)",
                      {"B1", QStringLiteral("紫铜垫片"), QStringLiteral("个"), 2, ""});
    EXPECT_EQ(names(SearchProducts(QStringLiteral("铜垫"), 50)),
              (QStringList{QStringLiteral("紫铜垫片"), QStringLiteral("铜垫片")}));
}

TEST_F(ProductSearchTest, ALargeCatalogueIsReadApartWhileTheNewestAreSearched) {
    readsALargeCatalogueApart(*this);
}
TEST_F(ProductSearchPostgresTest, ALargeCatalogueIsReadApartWhileTheNewestAreSearched) {
    readsALargeCatalogueApart(*this);
}

// A rename by another connection makes a large catalogue be read again in the background;
// the old read answers until then.
TEST_F(ProductSearchTest, ARenameElsewhereIsPickedUpByAReadInTheBackground) {
    ReadInBackground small(10);
    ProductSearchIndex& index = ProductSearchIndex::instance();
    insertNumbered(1, 30, QStringLiteral("角钢%1"));
    ASSERT_TRUE(index.waitUntilReady(60000));
    ASSERT_EQ(index.count(QStringLiteral("角钢")), 30);
    otherConnection("update tb_Product set Name = ? where Code = ?",
                    {QStringLiteral("槽钢"), "N7"});
    bool complete = false;
    EXPECT_EQ(index.search(QStringLiteral("角钢"), 50, nullptr, &complete).size(), 30);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(index.isReading());
    ASSERT_TRUE(index.waitUntilReady(60000));
    EXPECT_EQ(index.count(QStringLiteral("角钢")), 29);
    EXPECT_EQ(names(SearchProducts(QStringLiteral("槽钢"), 50)),
              QStringList{QStringLiteral("槽钢")});
}

// A search in another thread gives up as soon as it is told to.
TEST_F(ProductSearchTest, ASearchCanBeCancelled) {
    insertNumbered(1, 10000, QStringLiteral("扁铁%1"));
    ProductSearchIndex& index = ProductSearchIndex::instance();
    ASSERT_TRUE(index.refresh());
    const ProductSearchView view = index.view();
    int asked = 0;
    const auto r = view.run(QStringLiteral("扁铁"), 50, true, [&] { return ++asked > 1; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(asked, 2);
    const auto all = view.run(QStringLiteral("扁铁"), 50, true, [] { return false; });
    EXPECT_FALSE(all.cancelled);
    EXPECT_EQ(all.count, 10000);
    EXPECT_EQ(all.ids.size(), 50);
}

}  // namespace
