#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Writes one worksheet of an .xlsx workbook: a grid of cells, row by row. The first row
// can be a bold header that stays in view while scrolling. Amounts go in as numbers with
// two decimals so a spreadsheet can sum them.
//
// The workbook is written to a temporary file beside the target and moved over it only
// when complete, so a failed or cancelled export never leaves a half file under the
// chosen name, nor destroys the file that was there.
namespace office {

class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path);
    ~XlsxWriter();  // discards an unfinished workbook
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // False when the temporary workbook could not be created; error() tells why.
    bool isOpen() const;

    // Width of a column in screen pixels (the width the grid shows).
    void setColumnWidthPixels(int column, int pixels);
    // Row 0: bold texts, frozen below. Call before any other row.
    void writeHeader(const QStringList& texts);
    // Rows are written in increasing order (the workbook is streamed to disk).
    void writeText(int row, int column, const QString& text);
    // A number shown with two decimals ("0.00").
    void writeNumber(int row, int column, double value);

    // Closes the workbook and moves it over the target. False (with error()) when the
    // workbook or the target could not be written; the target is then left as it was.
    bool finish();
    // Drops the workbook; the target is left as it was.
    void cancel();

    QString error() const;

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace office
