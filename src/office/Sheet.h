#pragma once

#include <QString>
#include <atomic>
#include <vector>

#include "data/Expected.h"

// Reading the first worksheet of an Excel workbook (.xlsx or .xls) as a grid of cell texts.
// The format is told by the file's content, so a renamed file still reads. Every cell comes
// back as the text of its value: an empty cell as empty text, a number in its plain form
// (12, 12.5, never 1.25E+01), a date as Excel shows it by default (2024/1/5), a boolean as
// TRUE or FALSE, a formula as its last computed value. Nothing is trimmed.
namespace office {

// Bounds that keep a hostile or broken file from exhausting memory or time. The defaults
// admit everything Excel itself can hold.
struct SheetLimits {
    qint64 maxFileBytes = qint64(512) << 20;  // the workbook file itself
    qint64 maxPartBytes = qint64(512) << 20;  // one unpacked part of an .xlsx package
    qint64 maxTextChars = qint64(256) << 20;  // all kept cell texts together
    int maxCellChars = 32767;                 // Excel's own limit for one cell
    int maxRows = 1048576;                    // Excel's last row
    int maxColumns = 16384;                   // Excel's last column (XFD)
};

struct SheetOptions {
    // Only columns 1..keepColumns are kept (0 = all); the row count still sees every column.
    int keepColumns = 0;
    SheetLimits limits;
    // Set from another thread to stop a long read; the read then fails with kCancelled.
    const std::atomic<bool>* cancel = nullptr;
};

// The error text of a read stopped through SheetOptions::cancel.
QString CancelledText();

// The cells of one worksheet. Rows and columns count from 1, as in Excel.
class Sheet {
public:
    // The last row that holds a non-empty cell (0 for an empty sheet). Rows that are only
    // formatted, and a stored dimension that claims more, do not count.
    int rowCount() const { return lastRow_; }
    // The text of a cell; empty outside the sheet and for columns that were not kept.
    QString cell(int row, int column) const;

    // Building (used by the readers). Cells may come in any order; a later value for the
    // same cell replaces an earlier one. Returns false when the text limit is passed.
    bool setCell(int row, int column, const QString& text);
    void finish();
    qint64 textChars() const { return pool_.size(); }
    void setLimits(const SheetLimits& limits, int keepColumns);

private:
    struct Cell {
        qint32 row;
        qint32 column;
        quint32 offset;
        quint32 length;
    };
    std::vector<Cell> cells_;  // sorted by (row, column) after finish()
    QString pool_;             // all kept texts, back to back
    int lastRow_ = 0;
    int keepColumns_ = 0;
    qint64 maxTextChars_ = SheetLimits{}.maxTextChars;
};

// Reads the first worksheet (in workbook order) of the workbook at `path`. On failure the
// error is one Chinese sentence that names the file and says what is wrong with it.
data::Expected<Sheet> ReadFirstSheet(const QString& path, const SheetOptions& options = {});

// Same, for a workbook held in memory (`name` only appears in messages).
data::Expected<Sheet> ReadFirstSheetFromBytes(const QByteArray& bytes, const QString& name,
                                              const SheetOptions& options = {});

// The plain text form of a number cell: up to 15 significant digits, no exponent for
// numbers Excel shows without one, no trailing zeros.
QString NumberText(double value);

// How a date serial number is shown. `date1904` selects the Macintosh date system.
enum class DateShape { Date, DateTime, Time };
QString DateSerialText(double serial, DateShape shape, bool date1904 = false);

}  // namespace office
