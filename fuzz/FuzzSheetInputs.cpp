/*
 * Bodies of the spreadsheet fuzz targets. Each input becomes a workbook, which is read under tight
 * limits, and check aborts when the result breaks what the reader promises. RunXlsx either reads
 * the bytes as they are or packs them into a zip, built by writeZip in a temporary directory.
 * RunXls reads the bytes as they are. check inspects only the first 64 rows and eight columns.
 */
#include "FuzzSheetInputs.h"

#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "office/Sheet.h"

namespace fuzzinput {
namespace {

office::SheetOptions fuzzOptions() {
    office::SheetOptions options;
    // Small enough that a single input cannot take the fuzzer's memory.
    options.limits.maxPartBytes = qint64(16) << 20;
    options.limits.maxTextChars = qint64(8) << 20;
    options.keepColumns = 5;
    return options;
}

void check(const data::Expected<office::Sheet>& sheet, const office::SheetOptions& options) {
    if (!sheet) {
        // An empty error counts as a broken promise, not as a rejected input.
        if (sheet.error().isEmpty()) std::abort();  // a failure always says why
        return;
    }
    const office::Sheet& s = *sheet;
    if (s.rowCount() < 0 || s.rowCount() > options.limits.maxRows) std::abort();
    // Stopping at 64 rows, including the index equal to rowCount, keeps each input cheap.
    for (int r = 0; r <= s.rowCount() && r < 64; ++r) {
        for (int c = 0; c <= 7; ++c) {
            const QString text = s.cell(r, c);
            if (text.size() > options.limits.maxCellChars) std::abort();
            // With keepColumns 5, columns 6 and 7 must read empty; text there means the reader
            // kept too many columns.
            if (c > options.keepColumns && !text.isEmpty()) std::abort();
        }
    }
    (void)s.cell(s.rowCount(), 1);
}

bool writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& parts) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& p : parts) {
        zip_source_t* s =
            zip_source_buffer(z, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        if (!s || zip_file_add(z, p.first.constData(), s, ZIP_FL_OVERWRITE) < 0) {
            // A source that was not added still belongs to the caller, and discarding drops the
            // archive without writing it.
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

}  // namespace

void RunXlsx(const QByteArray& bytes) {
    const office::SheetOptions options = fuzzOptions();
    if (bytes.isEmpty()) return;
    // A zip starts with 'P', which is even, so real xlsx files go straight to the reader.
    if ((bytes[0] & 1) == 0) {
        check(office::ReadFirstSheetFromBytes(bytes, "fuzz.xlsx", options), options);
        return;
    }
    const QList<QByteArray> pieces = bytes.mid(1).split('\n');
    QList<QByteArray> parts = {{}, {}, {}, {}};
    int at = 0;
    for (const QByteArray& line : pieces) {
        // After the third separator, further "--" lines are kept as workbook text. Each line gets
        // its newline back, so "a\n--\nb" gives worksheet "a\n" and shared strings "b\n".
        if (line == "--" && at < 3) {
            ++at;
            continue;
        }
        parts[at] += line + '\n';
    }
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // A blank workbook part is replaced by one sheet that points at rId1, the worksheet
    // relationship below.
    if (parts[3].trimmed().isEmpty())
        parts[3] = "<workbook xmlns:r=\"" + rel +
                   "\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels =
        "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
        "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" + rel +
        "/styles\" Target=\"styles.xml\"/></Relationships>";
    // The directory and the zip in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath("fuzz.xlsx");
    if (!writeZip(path, {{"xl/workbook.xml", parts[3]},
                         {"xl/_rels/workbook.xml.rels", rels},
                         {"xl/worksheets/sheet1.xml", parts[0]},
                         {"xl/sharedStrings.xml", parts[1]},
                         {"xl/styles.xml", parts[2]}}))
        return;
    check(office::ReadFirstSheet(path, options), options);
}

void RunXls(const QByteArray& bytes) {
    const office::SheetOptions options = fuzzOptions();
    check(office::ReadFirstSheetFromBytes(bytes, "fuzz.xls", options), options);
}

}  // namespace fuzzinput
