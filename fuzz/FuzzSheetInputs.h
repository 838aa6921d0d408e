#pragma once

#include <QByteArray>

// What the spreadsheet reader targets do with one input, shared with the regression test
// that runs the kept inputs of fuzz/regressions/xlsx and xls with the normal tests.
namespace fuzzinput {

// Odd first byte: the rest is split at "\n--\n" into a worksheet, shared strings, styles and
// workbook part, packed into a valid zip (so mutations reach the XML, past the checksums).
// Even first byte (a zip's "P"): the input is the file itself. Either is read; a sheet that reads
// must keep its promises (cells within the limits).
void RunXlsx(const QByteArray& bytes);

// The bytes as a file read through the content sniffing (compound files go to FreeXL).
void RunXls(const QByteArray& bytes);

}  // namespace fuzzinput
