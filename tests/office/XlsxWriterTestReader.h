#pragma once

#include <zip.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

// Reads back what a test wrote: the parts of an .xlsx package and the cells of its first
// sheet, straight from the XML, so the check does not rest on the writer's own code.
namespace testsupport {

inline QByteArray ReadZipPart(const QString& path, const char* part) {
    int error = 0;
    zip_t* zip = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!zip) return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(zip, part, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(zip, part, 0)) {
            bytes.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(f, bytes.data(), st.size);
            if (n < 0) bytes.clear();
            zip_fclose(f);
        }
    }
    zip_close(zip);
    return bytes;
}

struct SheetCell {
    QString type;   // the cell's t attribute: "inlineStr", "s", "" (a number) ...
    QString value;  // the text, or the number as written
    int style = 0;  // the s attribute
};

// Cells of xl/worksheets/sheet1.xml by reference ("A1", "C2"). Shared strings are
// resolved.
inline QHash<QString, SheetCell> ReadSheetCells(const QString& path) {
    QStringList shared;
    {
        QXmlStreamReader xml(ReadZipPart(path, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && inSi) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    QHash<QString, SheetCell> cells;
    QXmlStreamReader xml(ReadZipPart(path, "xl/worksheets/sheet1.xml"));
    QString ref;
    SheetCell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value("r").toString();
            cell = SheetCell{xml.attributes().value("t").toString(), QString(),
                             xml.attributes().value("s").toInt()};
        } else if (xml.isStartElement() &&
                   (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            cell.value += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            if (cell.type == QLatin1String("s")) cell.value = shared.value(cell.value.toInt());
            cells.insert(ref, cell);
        }
    }
    return cells;
}

}  // namespace testsupport
