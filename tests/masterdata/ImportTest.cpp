/*
 * Tests importing customers and products from workbooks against both an SQLite and a Postgres data
 * folder. ImportFixture wraps either base fixture with helpers that write an .xlsx into the test
 * folder and run ImportWorkbook. Those helpers report the outcome as "saved/failed/duplicate" or
 * the error, and read a table back as '|'-joined rows in ID order. The table-driven case checks
 * the counts and exactly the rows each import appended. Other tests cover rows refused by a
 * trigger, a real .xls, cancelling, unreadable files, the command line and the provisioned
 * templates.
 */
#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>

#include "../office/WorkbookFixtures.h"
#include "FormTestSupport.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "masterdata/CustomerStore.h"
#include "masterdata/Import.h"
#include "masterdata/ProductStore.h"

using namespace mdtest;
using masterdata::ImportKind;

namespace {

// For example 2 saved, 0 failed and 1 duplicate gives "2/0/1".
QString counts(const masterdata::ImportCounts& c) {
    return QStringLiteral("%1/%2/%3").arg(c.saved).arg(c.failed).arg(c.duplicate);
}

// Templated over the base so the same helpers run on both database backends. this-> is needed
// because dir() belongs to a dependent base.
template <typename Base>
class ImportFixture : public Base {
protected:
    // Returns the path even if writing failed, so the import that follows reports the error.
    QString write(const QList<QStringList>& rows, const QString& name = "in.xlsx") {
        const QString p = this->dir() + "/" + name;
        EXPECT_TRUE(fixtures::WriteXlsxRows(p, rows));
        return p;
    }
    // "saved/failed/duplicate" or the error.
    QString import(ImportKind kind, const QString& path) {
        const auto r = masterdata::ImportWorkbook(kind, path);
        return r ? counts((*r).counts) : "error: " + r.error();
    }
    QStringList customers() {
        QStringList out;
        for (const QStringList& r :
             query("select Code, CustomerName, CustomerRealName, CustomerPhone,"
                   " CustomerAddress from tb_Customer order by ID"))
            out << r.join('|');
        return out;
    }
    QStringList products() {
        QStringList out;
        for (const QStringList& r :
             query("select Code, Name, Unit, Price, Remark from tb_Product order by ID")) {
            QStringList row = r;
            row[3] = QString::number(row[3].toDouble());
            out << row.join('|');
        }
        return out;
    }

    // Rows as a user lays them out, and what the table holds afterwards.
    void importTable() {
        const QStringList customerTitles = masterdata::ImportColumnTitles(ImportKind::Customers);
        const QStringList productTitles = masterdata::ImportColumnTitles(ImportKind::Products);
        // ACME and Bolt exist before any import, so "acme" and "BOLT" below are duplicates of
        // stored rows that differ only in letter case.
        ASSERT_TRUE(masterdata::InsertCustomer("", "ACME", "", "", ""));
        ASSERT_TRUE(masterdata::InsertProduct("", "Bolt", "", "1", ""));
        // In the third case K1 and O'Brien are saved, the empty row is skipped uncounted, and the
        // second "  张三商行 " is a duplicate within the file, giving 2/0/1. In the product case 螺丝
        // and It's are saved, the empty and "abc" prices fail, and BOLT is a duplicate, giving
        // 2/2/1.
        const struct {
            const char* what;
            ImportKind kind;
            QList<QStringList> rows;
            const char* counts;
            QStringList added;  // rows the table gained, in order
        } cases[] = {
            {"title row only", ImportKind::Customers, {customerTitles}, "0/0/0", {}},
            {"name differing only in letter case",
             ImportKind::Customers,
             {customerTitles, {"", "acme", "", "", ""}},
             "0/0/1",
             {}},
            {"same new name twice, blanks kept, empty row, apostrophe",
             ImportKind::Customers,
             {customerTitles,
              {"K1", "  张三商行 ", " 张三", "138 0013 8000", "上海路 1 号 "},
              {},  // an empty row between blocks is no record
              {"", "  张三商行 ", "x", "", ""},
              {"", "O'Brien's \"shop\"", "", "", ""}},
             "2/0/1",
             {"K1|  张三商行 | 张三|138 0013 8000|上海路 1 号 ", "|O'Brien's \"shop\"|||"}},
            {"prices 12.5, empty and abc; case-insensitive duplicate",
             ImportKind::Products,
             {productTitles,
              {"P1", "螺丝", "个", "12.5", "备 注"},
              {"", "螺母", "", "", ""},
              {"", "垫片", "", "abc", ""},
              {"", "BOLT", "", "3", ""},
              {"", "It's", "", "-0.5", ""}},
             "2/2/1",
             {"P1|螺丝|个|12.5|备 注", "|It's||-0.5|"}},
        };
        // Rows come in ID order and earlier rows stay, so after.mid(before.size()) is exactly what
        // this import added.
        for (const auto& c : cases) {
            const QStringList before = c.kind == ImportKind::Customers ? customers() : products();
            EXPECT_EQ(import(c.kind, write(c.rows)), QString(c.counts)) << c.what;
            const QStringList after = c.kind == ImportKind::Customers ? customers() : products();
            EXPECT_EQ(after.mid(before.size()), c.added) << c.what;
        }
        // Empty cells are stored as empty texts, so that they compare as the windows' do.
        EXPECT_EQ(query("select count(*) from tb_Customer where Code is null or"
                        " CustomerPhone is null")[0][0],
                  "0");
        EXPECT_EQ(query("select count(*) from tb_Product where Remark is null")[0][0], "0");
    }

    // A row the database refuses fails alone: rows before and after it are stored, also
    // across batches.
    void refusedRowFailsAlone(const QString& triggerSql) {
        QSqlQuery q;
        // The trigger text is split on "\n--\n" because Postgres needs its function created before
        // the trigger, as two statements.
        for (const QString& statement : triggerSql.split("\n--\n"))
            ASSERT_TRUE(data::GetQuery(q, statement)) << statement.toStdString();
        QList<QStringList> rows = {masterdata::ImportColumnTitles(ImportKind::Customers)};
        // Rows 3 and kImportBatchRows + 50 are named "boom…", which puts one refused row in the
        // first batch of kImportBatchRows rows and one after it. With B = kImportBatchRows the
        // sheet has 1 + B + 200 rows, and B + 198 of them are saved.
        for (int i = 1; i <= masterdata::kImportBatchRows + 200; ++i)
            rows << QStringList{"",
                                i == 3 || i == masterdata::kImportBatchRows + 50
                                    ? "boom" + QString::number(i)
                                    : "c" + QString::number(i),
                                "", "", ""};
        const auto r = masterdata::ImportWorkbook(ImportKind::Customers, write(rows));
        ASSERT_TRUE(r.ok());
        // rows.size() - 3 leaves out the title row and the two refused rows.
        EXPECT_EQ(counts((*r).counts), QStringLiteral("%1/2/0").arg(rows.size() - 3));
        // The refusal is also reported as text.
        EXPECT_FALSE((*r).firstDatabaseFailure.isEmpty());
        EXPECT_EQ(query("select count(*) from tb_Customer where CustomerName like 'c%'")[0][0],
                  QString::number(rows.size() - 3));
    }
};

using ImportTest = ImportFixture<testsupport::DataFolderTest>;
using ImportPostgresTest = ImportFixture<testsupport::PostgresDataFolderTest>;

// The same table of cases runs on SQLite and on Postgres.
TEST_F(ImportTest, RowsAreCountedOnceAndStoredAsWritten) { importTable(); }
TEST_F(ImportPostgresTest, RowsAreCountedOnceAndStoredAsWritten) { importTable(); }

// RAISE(ABORT) makes SQLite refuse just the insert that fired it.
TEST_F(ImportTest, RefusedRowFailsAlone) {
    refusedRowFailsAlone(
        "CREATE TRIGGER refuse BEFORE INSERT ON tb_Customer WHEN NEW.CustomerName LIKE 'boom%'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
}
TEST_F(ImportPostgresTest, RefusedRowFailsAlone) {
    refusedRowFailsAlone(
        "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.CustomerName LIKE 'boom%'"
        " THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"
        "\n--\n"
        "CREATE TRIGGER refuse BEFORE INSERT ON tb_Customer FOR EACH ROW EXECUTE FUNCTION "
        "refuse()");
}

// An .xls made by a real tool: numbers in number cells, a duplicate within the sheet.
TEST_F(ImportTest, ProductsFromXls) {
    // The fixture gives one saved, one failed and one duplicate row. Only CP1 is stored, with its
    // number cell read as 12.5.
    EXPECT_EQ(import(ImportKind::Products, fixtures::FixtureDir() + "/products.xls"), "1/1/1");
    EXPECT_EQ(products(), QStringList{"CP1|螺丝|个|12.5|"});
}

// Stopping keeps what was stored and counts each stored row.
TEST_F(ImportTest, CancelKeepsStoredRows) {
    QList<QStringList> rows = {masterdata::ImportColumnTitles(ImportKind::Customers)};
    for (int i = 1; i <= 20; ++i) rows << QStringList{"", "n" + QString::number(i), "", "", ""};
    const auto sheet = masterdata::ReadImportSheet(write(rows));
    ASSERT_TRUE(sheet.ok());
    // Returning false from the progress callback stops the import. Here it says go on while done()
    // is below 7 of the 20 rows, and the expected 7/0/0 shows the rows stored up to then are kept.
    const auto r = masterdata::ImportSheet(
        ImportKind::Customers, *sheet,
        [](const masterdata::ImportCounts& c, int total) { return total == 20 && c.done() < 7; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(counts(r.counts), "7/0/0");
    EXPECT_EQ(customers().size(), 7);
}

QByteArray fileHash(const QString& path) {
    return QCryptographicHash::hash(fixtures::ReadFile(path), QCryptographicHash::Sha256);
}

// A file that cannot be read stores nothing: the database file stays byte for byte the same.
TEST_F(ImportTest, BadFilesLeaveTheDatabaseUnchanged) {
    ASSERT_TRUE(masterdata::InsertCustomer("", "ACME", "", "", ""));
    // A good workbook whose bytes are cut short below to make the truncated file.
    const QString good = write({{"t"}, {"", "new", "", "", ""}}, "good.xlsx");
    const QByteArray goodBytes = fixtures::ReadFile(good);
    const QString text = dir() + "/list.xlsx";
    // Comma-separated text under an .xlsx name.
    fixtures::WriteFile(text, "助记码,客户名称\n,new\n");
    const QString truncated = dir() + "/truncated.xlsx";
    fixtures::WriteFile(truncated, goodBytes.left(goodBytes.size() - 30));
    const QString malformed = dir() + "/malformed.xlsx";
    // A zip package whose sheet XML leaves a row unclosed.
    fixtures::WriteZip(malformed, fixtures::MinimalPackage("<row><c><v>1</v></c><row>"));
    data::CloseConnections();  // all written: the file is complete on disk
    const QByteArray before = fileHash(data::DatabasePath());
    // Each bad file is tried for both kinds, and the error must name the file.
    for (const QString& bad : {dir() + "/missing.xlsx", text, truncated, malformed}) {
        for (const ImportKind kind : {ImportKind::Customers, ImportKind::Products}) {
            const QString result = import(kind, bad);
            EXPECT_TRUE(result.startsWith("error: ")) << result.toStdString();
            EXPECT_TRUE(result.contains(QFileInfo(bad).fileName())) << result.toStdString();
        }
    }
    // Connections are closed again before hashing, so the comparison sees the file as the imports
    // left it.
    data::CloseConnections();
    EXPECT_EQ(fileHash(data::DatabasePath()), before);
    // Only the customer stored before the imports remains.
    EXPECT_EQ(customers(), QStringList{"|ACME|||"});
}

TEST_F(ImportTest, CommandLineCountsAndExitCodes) {
    // "a" and "A" differ only in case, so one row is saved and the command still exits 0.
    const QString good = write({{"t"}, {"", "a", "", "", ""}, {"", "A", "", "", ""}});
    EXPECT_EQ(masterdata::RunImportCommand({}, "customers", good), 0);
    EXPECT_EQ(customers().size(), 1);
    // A missing file, an unknown kind, an empty path and a bad first argument each give a nonzero
    // exit, and none adds a row.
    EXPECT_NE(masterdata::RunImportCommand({}, "customers", dir() + "/none.xlsx"), 0);
    EXPECT_NE(masterdata::RunImportCommand({}, "suppliers", good), 0);
    EXPECT_NE(masterdata::RunImportCommand({}, "products", {}), 0);
    EXPECT_NE(masterdata::RunImportCommand("数据目录坏了", "products", good), 0);
    EXPECT_EQ(customers().size(), 1);
}

// The shipped templates hold the title row and nothing else.
TEST_F(ImportTest, ProvisionedTemplatesHoldTheTitles) {
    for (const ImportKind kind : {ImportKind::Customers, ImportKind::Products}) {
        const QString path = data::DataFilePath(kind == ImportKind::Customers
                                                    ? QStringLiteral("导入客户信息模板.xlsx")
                                                    : QStringLiteral("导入产品信息模板.xlsx"));
        // The templates live in the provisioned data folder, and cells are numbered from 1.
        const auto sheet = masterdata::ReadImportSheet(path);
        ASSERT_TRUE(sheet.ok()) << sheet.error().toStdString();
        EXPECT_EQ((*sheet).rowCount(), 1);
        QStringList titles;
        for (int c = 1; c <= 5; ++c) titles << (*sheet).cell(1, c);
        EXPECT_EQ(titles, masterdata::ImportColumnTitles(kind));
        // The title row alone is no record, so importing a template stores nothing.
        EXPECT_EQ(import(kind, path), "0/0/0");
    }
}

}  // namespace
