/*
 * Runs the master-data stores against a real database: customers, products, the unit and remark
 * name tables, users and price parsing. Most bodies are free functions shared by the parameterised
 * tests on StoreOnBothTest, while StoreTest uses a single data folder. The fixtures' failures list
 * collects reported errors, and several tests check its size to show which refusals report and
 * which stay silent.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/PasswordHash.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/ProductStore.h"
#include "masterdata/UserStore.h"
#include "support/TestSupport.h"

using namespace masterdata;

namespace {

class StoreTest : public testsupport::DataFolderTest {};
class StoreOnBothTest : public testsupport::BothDatabasesTest {};
TARNEX_ON_BOTH_DATABASES(StoreOnBothTest);

QString storedPwd(const QString& userName) {
    QSqlQuery q;
    data::GetQuery(q, "select PWD from tb_User where UserName = ?", {userName});
    return q.next() ? q.value(0).toString() : QString("<none>");
}

// Apostrophes and double quotes in every text field show that values are bound, not spliced into
// SQL; CustomerExists matches the whole name in any letter case, so the bare prefix "O'Brien" does
// not match.
void customersRoundTrip() {
    const QString odd = QStringLiteral("O'Brien \"老王\" 商行");
    ASSERT_TRUE(InsertCustomer("", odd, "张'三", "138", QStringLiteral("北京路'1号")));
    ASSERT_TRUE(InsertCustomer("ab", QStringLiteral("乙公司"), "b", "2", "x"));
    EXPECT_TRUE(CustomerExists(QStringLiteral("o'brien \"老王\" 商行")));
    EXPECT_FALSE(CustomerExists("O'Brien"));

    const data::RowTable list = CustomerList();
    // Columns are 0 code, 1 name and 4 address (the fifth argument); rows are newest first, so the
    // first customer sits at row 1 with an empty code.
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.text(0, 1), QStringLiteral("乙公司"));  // newest first
    EXPECT_EQ(list.text(1, 0), "");
    EXPECT_EQ(list.text(1, 1), odd);
    EXPECT_EQ(list.text(1, 4), QStringLiteral("北京路'1号"));
    // The choice lists' names in the order they were added, in steps by key.
    const auto names = CustomerNamesAfter(0, 10);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0].second, odd);
    EXPECT_EQ(names[1].second, QStringLiteral("乙公司"));
    EXPECT_EQ(CustomerNamesAfter(0, 1).size(), 1);
    const auto rest = CustomerNamesAfter(names[0].first, 10);
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest[0].second, QStringLiteral("乙公司"));

    // Exact code or name, blanks and letter case ignored; several matches come
    // back as such.
    const auto byCode = FindCustomers("  AB ");
    ASSERT_EQ(byCode.size(), 1);
    EXPECT_EQ(byCode[0].name, QStringLiteral("乙公司"));
    // Exact match only, so "a" does not find code "ab".
    EXPECT_TRUE(FindCustomers("a").isEmpty());
    // This customer's code equals the other's name, so the same text now matches one by name and
    // one by code.
    ASSERT_TRUE(InsertCustomer(QStringLiteral("乙公司"), "other", "c", "3", "y"));
    EXPECT_EQ(FindCustomers(QStringLiteral("乙公司")).size(), 2);
    // Names and codes stored with blanks around them (imported or older rows) are found.
    ASSERT_TRUE(InsertCustomer("  hd ", QStringLiteral(" 华东商贸  "), "d", "4", "z"));
    EXPECT_EQ(FindCustomers(QStringLiteral("华东商贸")).size(), 1);
    EXPECT_EQ(FindCustomers("HD").size(), 1);
    // Blank-only input finds nothing, even though the first customer's code is empty.
    EXPECT_TRUE(FindCustomers("  ").isEmpty());

    Customer changed = byCode[0];
    changed.name = odd;  // renaming to another customer's name is allowed
    EXPECT_TRUE(UpdateCustomer(changed.id, changed));
    // Once deleted, the id matches no row, so both the second delete and the update report false.
    EXPECT_TRUE(DeleteCustomer(changed.id));
    EXPECT_FALSE(DeleteCustomer(changed.id));
    EXPECT_FALSE(UpdateCustomer(changed.id, changed));
}

// The search text is trimmed, but the unit " 个 " is stored and returned as given; the price text
// "5.5" comes back as a double, and a limit of 3 among five matches keeps the three newest.
void productSearch() {
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(InsertProduct(QString("P%1").arg(i), QString("螺丝%1号").arg(i), " 个 ",
                                  QString::number(i) + ".5", ""));
    // A negative price and an empty unit are accepted.
    ASSERT_TRUE(InsertProduct("X", "100%_棉", "", "-2", "r"));
    const auto found = SearchProducts(QStringLiteral(" 螺丝 "), 3);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].name, QStringLiteral("螺丝5号"));  // newest first
    EXPECT_EQ(found[0].unit, " 个 ");
    EXPECT_DOUBLE_EQ(found[0].price, 5.5);
    EXPECT_EQ(SearchProducts("p2", 10).size(), 1);  // code, letter case ignored
    EXPECT_EQ(SearchProducts("", 100).size(), 6);
    // % and _ are literal characters, not wildcards.
    EXPECT_EQ(SearchProducts("%", 100).size(), 1);
    // Matches only "100%_棉", where the three characters stand together literally.
    EXPECT_EQ(SearchProducts("0%_", 100).size(), 1);
    EXPECT_EQ(SearchProducts("_", 100).size(), 1);
}

// The same checks run on each of the two allowed tables, and each starts empty. UpdateName turns
// the newest row ("箱") into a second "O'Neil", so the list ends with two equal values. Any other
// table name, including one carrying extra SQL, is refused, and each refusal adds one failure,
// hence two.
void nameTables(const QStringList& failures) {
    for (const QString& table : {kUnitTable, kRemarkTable}) {
        ASSERT_TRUE(InsertName(table, "O'Neil"));
        ASSERT_TRUE(InsertName(table, QStringLiteral("箱")));
        EXPECT_TRUE(NameExists(table, "o'neil"));
        const data::RowTable list = NameList(table);
        ASSERT_EQ(list.rowCount(), 2);
        EXPECT_EQ(list.text(0, 0), QStringLiteral("箱"));
        EXPECT_TRUE(UpdateName(table, list.id(0),
                               "O'Neil"));  // duplicates allowed on change
        EXPECT_EQ(NameValues(table), (QStringList{"O'Neil", "O'Neil"}));
        EXPECT_TRUE(DeleteName(table, list.id(0)));
        EXPECT_FALSE(DeleteName(table, list.id(0)));
    }
    EXPECT_FALSE(InsertName("tb_User", "x"));
    EXPECT_FALSE(NameExists("tb_Product; drop table tb_User", "x"));
    EXPECT_EQ(failures.size(), 2);
}

// The provisioned admin and li make two rows, oldest first; the stored PWD verifies but never
// equals the plain text, and name lookups ignore letter case ("LI").
void usersAndAdmin(const QStringList& failures) {
    ASSERT_TRUE(InsertUser({"li", QStringLiteral("李四"), "Secret'1", kOrdinaryUser, kActive}));
    const QString hash = storedPwd("li");
    EXPECT_NE(hash, "Secret'1");
    EXPECT_TRUE(data::VerifyPassword(hash, "Secret'1"));
    EXPECT_TRUE(UserNameExists("LI"));
    EXPECT_TRUE(RealNameExists(QStringLiteral("李四")));

    const data::RowTable list = UserList();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.text(0, 0), "admin");  // oldest first
    const qint64 adminId = list.id(0), liId = list.id(1);

    // An empty password is stored hashed too.
    EXPECT_TRUE(UpdateUser(liId, {"li", QStringLiteral("李四"), "", kAdministrator, kActive}));
    EXPECT_TRUE(data::VerifyPassword(storedPwd("li"), ""));

    const QString admin = QStringLiteral("系统管理员");
    // The admin row can be neither demoted nor deactivated, though its password and real name may
    // change; it cannot be deleted either. None of these refusals adds a failure.
    EXPECT_FALSE(UpdateUser(adminId, {"admin", admin, "", kOrdinaryUser, kActive}));
    EXPECT_FALSE(UpdateUser(adminId, {"admin", admin, "", kAdministrator, kInactive}));
    EXPECT_TRUE(UpdateUser(adminId, {"admin", admin, "new", kAdministrator, kActive}));
    EXPECT_FALSE(DeleteUser(adminId));
    EXPECT_TRUE(DeleteUser(liId));
    EXPECT_EQ(UserRealNames(), QStringList{admin});
    EXPECT_TRUE(failures.isEmpty());
}

}  // namespace

TEST_P(StoreOnBothTest, CustomersKeepTextsAndFindByCodeOrName) { customersRoundTrip(); }
TEST_P(StoreOnBothTest, ProductSearchIsLiteralNewestFirstAndLimited) { productSearch(); }

// Accepted: an optional leading minus, digits with at most one dot and at least one digit, and
// blanks around them. Refused: exponents, commas, doubled signs, "nan" and full-width digits.
TEST(ParsePriceTest, AcceptsOnlyPlainDecimalNumbers) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12", true, 12},  {" 1.5 ", true, 1.5}, {"-3.25", true, -3.25}, {".5", true, 0.5},
                 {"7.", true, 7},   {"-", false, 0},      {".", false, 0},        {"", false, 0},
                 {"abc", false, 0}, {"1.2.3", false, 0},  {"1e3", false, 0},      {"--1", false, 0},
                 {"1,5", false, 0}, {"nan", false, 0},    {"１２", false, 0}};
    for (const auto& c : cases) {
        const auto v = ParsePrice(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // The value is compared only for accepted texts; the 0 in the refused cases is never read.
        if (c.ok && v) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

// Neither call writes a row, and each reports one failure, whose text starts with a prefix naming
// InsertProduct.
TEST_F(StoreTest, InsertProductWithBadPriceWritesNothingAndReports) {
    EXPECT_FALSE(InsertProduct("", "a", "", "-", ""));
    EXPECT_FALSE(InsertProduct("", "b", "", "", ""));
    EXPECT_EQ(ProductList().rowCount(), 0);
    ASSERT_EQ(failures.messages.size(), 2);
    EXPECT_TRUE(failures.messages[0].startsWith(QStringLiteral("函数名：InsertProduct")));
}

TEST_P(StoreOnBothTest, NameTablesAcceptOnlyTheirTwoTables) { nameTables(failures.messages); }
TEST_P(StoreOnBothTest, UsersStoreHashesAndProtectAdmin) { usersAndAdmin(failures.messages); }
