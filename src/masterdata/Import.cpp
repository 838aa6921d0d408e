/*
 * Imports customers or products from the first worksheet of a workbook. ImportSheet walks the data
 * rows from row 2 in batches of kImportBatchRows, and each batch runs in its own transaction with
 * freshly prepared ImportStatements. For each non-blank row, importRow tests for a duplicate name,
 * parses the product price, and inserts the row inside a savepoint. The outcome lands in exactly
 * one count. While the import runs, FailureCollector redirects the data layer's failure messages
 * so that only the first one is kept. RunImportCommand wraps ImportWorkbook for the command line
 * and turns the outcome into printed counts and an exit code.
 */
#include "masterdata/Import.h"

#include <QSqlQuery>
#include <cstdio>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "data/FailureReporter.h"
#include "masterdata/ImportStore.h"
#include "masterdata/ProductStore.h"

namespace masterdata {
namespace {

// Columns A to E; this sizes the cell array and limits the columns kept when the sheet is read.
constexpr int kColumns = 5;

// Keeps the database's failure messages of an import instead of showing one per row.
class FailureCollector {
public:
    // Installs a sink that keeps only the first message and stores the sink it replaced. `first`
    // must outlive the collector.
    explicit FailureCollector(QString* first)
        : previous_(data::SetFailureSink([first](const QString& message) {
              if (first->isEmpty()) *first = message;
          })) {}
    // Restores the earlier sink, so failures after the import are handled as before.
    ~FailureCollector() { data::SetFailureSink(previous_); }

private:
    data::FailureSink previous_;
};

// Returns false only when the insert itself fails; duplicates and unparsable prices return true
// after being counted.
bool importRow(ImportKind kind, const QString (&cell)[kColumns], ImportStatements& statements,
               ImportCounts& counts) {
    const QString& name = cell[1];
    // The test runs inside the current batch, so a name repeated further down the sheet counts as
    // a duplicate once its first row is stored. If the test query fails it reads as "not found"
    // and the row goes on to the insert.
    if (statements.exists(name)) {
        ++counts.duplicate;
        return true;
    }
    // For customers the fourth cell (phone) is stored as text; only products turn it into a
    // number.
    QVariant fourth = cell[3];
    if (kind == ImportKind::Products) {
        // A price that is no number fails here, before any SQL.
        const std::optional<double> price = ParsePrice(cell[3]);
        if (!price) {
            ++counts.failed;
            return true;
        }
        fourth = *price;
    }
    // On PostgreSQL the savepoint lets a failed insert be undone without abandoning the rest of
    // the batch's transaction.
    statements.savepoint();
    const bool ok = statements.insert(cell[0], cell[1], cell[2], fourth, cell[4]);
    statements.releaseSavepoint(ok);
    // Each row reaching the insert adds exactly one to either saved or failed.
    ++(ok ? counts.saved : counts.failed);
    return ok;
}

}  // namespace

// Titles are in column order A to E; any kind other than Customers gets the product titles.
QStringList ImportColumnTitles(ImportKind kind) {
    if (kind == ImportKind::Customers)
        return {QStringLiteral("助记码"), QStringLiteral("客户名称"), QStringLiteral("联系人"),
                QStringLiteral("客户电话"), QStringLiteral("送货地址")};
    return {QStringLiteral("助记码"), QStringLiteral("产品名称"), QStringLiteral("单位"),
            QStringLiteral("单价"), QStringLiteral("备注")};
}

data::Expected<office::Sheet> ReadImportSheet(const QString& path,
                                              const std::atomic<bool>* cancel) {
    office::SheetOptions options;
    options.keepColumns = kColumns;
    options.cancel = cancel;
    return office::ReadFirstSheet(path, options);
}

ImportResult ImportSheet(ImportKind kind, const office::Sheet& sheet,
                         const ImportProgress& progress) {
    ImportResult result;
    // The title row is not counted; max(0, …) keeps an empty sheet at 0 rather than -1.
    result.rows = std::max(0, sheet.rowCount() - 1);
    FailureCollector collector(&result.firstDatabaseFailure);
    ImportCounts& counts = result.counts;
    const int lastRow = sheet.rowCount();
    // The outer loop runs once per batch until the last row is reached or the progress callback
    // cancels.
    int row = 2;  // row 1 holds the titles
    while (row <= lastRow && !result.cancelled) {
        data::Transaction batch;
        ImportStatements statements(kind == ImportKind::Customers);
        // Records the saved count before this batch so that a failed commit can move exactly this
        // batch's rows to failed.
        const int savedBefore = counts.saved;
        // For example, starting at row 2 the batch ends at row 501; with a 300-row sheet it ends
        // at 300.
        const int batchEnd = std::min(lastRow, row + kImportBatchRows - 1);
        for (; row <= batchEnd; ++row) {
            QString cell[kColumns];
            bool blank = true;
            for (int c = 0; c < kColumns; ++c) {
                cell[c] = sheet.cell(row, c + 1);
                // Blankness is judged before null cells are replaced; isEmpty is true for both
                // null and empty texts.
                blank = blank && cell[c].isEmpty();
                // Bound as '' rather than NULL, as the maintenance windows store it.
                if (cell[c].isNull()) cell[c] = QLatin1String("");
            }
            if (blank)
                ++counts.blank;
            else
                importRow(kind, cell, statements, counts);
            // The callback runs after every row, blank ones included, so `counts.done()` advances
            // by one each time.
            if (progress && !progress(counts, result.rows)) {
                result.cancelled = true;
                // The break skips the for-loop's own increment; the rows read so far in this batch
                // are still committed below.
                ++row;
                break;
            }
        }
        // Duplicates and blank rows stored nothing, so only the batch's saved rows are moved. For
        // example, 480 saved before a failed commit become 480 failed.
        if (batch.isActive() && !batch.commit()) {
            // The batch's rows are gone with the failed commit: count them as failed.
            const int lost = counts.saved - savedBefore;
            counts.saved -= lost;
            counts.failed += lost;
        }
    }
    return result;
}

data::Expected<ImportResult> ImportWorkbook(ImportKind kind, const QString& path,
                                            const ImportProgress& progress) {
    // No cancel flag is passed here, so the read runs to the end.
    const data::Expected<office::Sheet> sheet = ReadImportSheet(path);
    if (!sheet) return data::Expected<ImportResult>::failure(sheet.error());
    return ImportSheet(kind, *sheet, progress);
}

// Exit codes: 1 for a setup error, 2 for a wrong kind or missing path, 3 for an unreadable file,
// and 0 once the import has run, even when rows failed.
int RunImportCommand(const QString& setupError, const QString& kind, const QString& path) {
    auto fail = [](const QString& why, int code) {
        std::fprintf(stderr, "%s\n", why.toUtf8().constData());
        return code;
    };
    if (!setupError.isEmpty()) return fail(setupError, 1);
    if (kind != QLatin1String("customers") && kind != QLatin1String("products"))
        return fail(QStringLiteral("--import 需要 customers 或 products，而不是“%1”。").arg(kind),
                    2);
    if (path.isEmpty())
        return fail(QStringLiteral("请在 --import %1 后给出要导入的 Excel 文件。").arg(kind), 2);
    const ImportKind what =
        kind == QLatin1String("customers") ? ImportKind::Customers : ImportKind::Products;
    const data::Expected<ImportResult> result = ImportWorkbook(what, path);
    if (!result) return fail(result.error(), 3);
    // A database failure goes to standard error while the counts still go to standard output with
    // exit code 0.
    if (!(*result).firstDatabaseFailure.isEmpty())
        std::fprintf(stderr, "%s\n", (*result).firstDatabaseFailure.toUtf8().constData());
    const ImportCounts& c = (*result).counts;
    QString text = QStringLiteral("保存成功: %1\n保存失败: %2\n重复数据: %3")
                       .arg(c.saved)
                       .arg(c.failed)
                       .arg(c.duplicate);
    // The blank-row line is printed only when blank rows were passed over.
    if (c.blank > 0) text += QStringLiteral("\n空行: %1").arg(c.blank);
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    return 0;
}

}  // namespace masterdata
