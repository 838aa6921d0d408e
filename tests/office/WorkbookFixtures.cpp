/*
 * Builds workbook files for the reader tests in two ways. WriteXlsxRows writes through
 * libxlsxwriter. WriteZip writes named parts through libzip, and MinimalPackage supplies those
 * parts for a hand-made .xlsx whose XML the caller controls. ReadFile and WriteFile move whole
 * byte arrays to and from disk, giving an empty array or false on failure.
 */
#include "WorkbookFixtures.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <QFile>

namespace fixtures {

bool WriteXlsxRows(const QString& path, const QList<QStringList>& rows) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return false;
    // With nullptr, libxlsxwriter chooses the default sheet name.
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            // An empty text is skipped, so no cell exists at that position at all.
            if (rows[r][c].isEmpty()) continue;
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                   rows[r][c].toUtf8().constData(), nullptr);
        }
    }
    // Nothing reaches the disk before workbook_close, which also frees the workbook.
    return workbook_close(book) == LXW_NO_ERROR;
}

bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    int error = 0;
    // ZIP_TRUNCATE replaces any file already at path.
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const auto& part : parts) {
        // With freep 0, libzip does not free the buffer. It reads the bytes when zip_close writes
        // the archive, so the parts must stay alive until then; the caller's list does for the
        // whole call.
        zip_source_t* source = zip_source_buffer(archive, part.second.constData(),
                                                 zip_uint64_t(part.second.size()), 0);
        if (!source ||
            zip_file_add(archive, part.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            // zip_discard drops the archive without writing anything.
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

QList<QPair<QString, QByteArray>> MinimalPackage(const QByteArray& sheetData,
                                                 const QByteArray& sharedStrings,
                                                 const QByteArray& styles) {
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray bookRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // A null array (the default {}) leaves both the relationship and the part out. An empty but
    // non-null array still adds them, with no children.
    if (!sharedStrings.isNull())
        bookRels += "<Relationship Id=\"rId2\" Type=\"" + rel +
                    "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!styles.isNull())
        bookRels += "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
    bookRels += "</Relationships>";
    // The sheet is always rId1 at xl/worksheets/sheet1.xml, the name the tests use when they
    // replace parts with withPart or by matching p.first.
    QList<QPair<QString, QByteArray>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + ns +
                                "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", bookRels},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + ns + "\"><sheetData>" +
             sheetData + "</sheetData></worksheet>"},
    };
    if (!sharedStrings.isNull())
        parts.append(
            {"xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" +
                                         ns + "\">" + sharedStrings + "</sst>"});
    if (!styles.isNull())
        parts.append(
            {"xl/styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"" +
                                  ns + "\">" + styles + "</styleSheet>"});
    return parts;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only if the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString FixtureDir() { return QStringLiteral(TARNEX_OFFICE_FIXTURES); }

}  // namespace fixtures
