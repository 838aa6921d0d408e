#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "data/Expected.h"
#include "office/Sheet.h"

// Batch import of customers or products from the first worksheet of an Excel workbook.
// Row 1 holds the titles and is never read; columns A to E hold, for customers, code, name,
// contact, phone and address, for products code, name, unit, price and remark. Each data row
// is counted exactly once: duplicate (its name is already in the table as it stands at that
// row, letter case ignored), saved, or failed. A row whose five cells are all empty is no
// record: it is passed over and counted apart. Empty cells are stored as empty texts.
namespace masterdata {

enum class ImportKind { Customers, Products };

struct ImportCounts {
    int saved = 0;
    int failed = 0;
    int duplicate = 0;
    int blank = 0;  // empty rows passed over
    int done() const { return saved + failed + duplicate + blank; }
};

struct ImportResult {
    ImportCounts counts;
    int rows = 0;            // data rows in the sheet (title row not counted)
    bool cancelled = false;  // stopped by the progress callback; earlier rows stay stored
    // The first failure message of the database, when a row failed there (rows whose price
    // is not a number fail without reaching the database and leave no message).
    QString firstDatabaseFailure;
};

// Called after each row with the counts so far and the number of data rows; returning false
// stops the import after that row.
using ImportProgress = std::function<bool(const ImportCounts& counts, int rows)>;

// Rows are stored in transactions of this many rows; an interrupted import keeps the batches
// before the interruption, and a row that fails never takes other rows with it.
inline constexpr int kImportBatchRows = 500;

// Reads the sheet of an import (only columns A to E are kept). `cancel` may stop a long read
// from another thread.
data::Expected<office::Sheet> ReadImportSheet(const QString& path,
                                              const std::atomic<bool>* cancel = nullptr);

// Stores the data rows of a sheet read by ReadImportSheet.
ImportResult ImportSheet(ImportKind kind, const office::Sheet& sheet,
                         const ImportProgress& progress = {});

// Both steps: imports the first worksheet of `path` (.xlsx or .xls, told by content). A file that
// cannot be read fails with one message naming the file and what is wrong, and nothing is stored.
data::Expected<ImportResult> ImportWorkbook(ImportKind kind, const QString& path,
                                            const ImportProgress& progress = {});

// The command-line import: prints the three counts (saved, failed, duplicate) on standard
// output and returns 0, or prints why the file cannot be imported on standard error and
// returns non-zero. `setupError` is a failure of the data folder; `kind` is "customers" or
// "products".
int RunImportCommand(const QString& setupError, const QString& kind, const QString& path);

// The column titles of the import sheet, in order (the template workbooks' title row).
QStringList ImportColumnTitles(ImportKind kind);

}  // namespace masterdata
