/*
 * Reads the first worksheet of an .xlsx package into a Sheet. Reader::run follows the package
 * relationships from the root to the workbook part, then from the workbook to its first sheet, its
 * styles and its shared strings, and finally streams the worksheet's cells. Styles and shared
 * strings must be loaded before the worksheet, because each cell looks up its style index in
 * styleShapes_ and its shared-string index in shared_. Each step reports failure through the
 * shared error_ text, and run returns that text as soon as a step fails.
 */
#include "office/XlsxReader.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

#include "office/ZipPackage.h"

namespace office {
namespace {

// One entry of a .rels part, stored under its Id in the hash that readRelationships returns.
struct Relationship {
    QString type;
    QString target;  // part name, resolved against the source part's folder
};

// "xl/worksheets/../sharedStrings.xml" -> "xl/sharedStrings.xml"; a leading "/" is the
// package root.
QString resolvePart(const QString& baseDir, const QString& target) {
    // Segments are folded one by one: "." is dropped and ".." removes the previous segment (or
    // nothing at the root), so a target never climbs above the package root.
    QStringList parts;
    const QString full = target.startsWith('/') ? target.mid(1) : baseDir + target;
    for (const QString& p : full.split('/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join('/');
}

// Keeps the trailing slash, e.g. "xl/workbook.xml" -> "xl/"; a part at the root gives an empty
// folder, so its targets resolve against the root.
QString folderOf(const QString& part) {
    const int slash = part.lastIndexOf('/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Where a part's relationships live, e.g. "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString relsPartOf(const QString& part) {
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf('/') + 1) +
           QStringLiteral(".rels");
}

// "B7" -> (7, 2); nullopt for anything else.
std::optional<std::pair<qint64, qint64>> parseRef(QStringView ref) {
    // Letters are read as base-26 digits with A=1, so "AB" gives 1*26+2 = 28; only ASCII letters
    // and digits are accepted.
    qint64 column = 0;
    int i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // This cap and the row cap below stop the accumulators from overflowing on very long
        // references; such references are rejected outright.
        if (column > 1'000'000) return std::nullopt;
        ++i;
    }
    qint64 row = 0;
    const int digitsFrom = i;
    while (i < ref.size() && ref[i].isDigit() && ref[i].unicode() < 128) {
        row = row * 10 + (ref[i].unicode() - '0');
        if (row > 100'000'000) return std::nullopt;
        ++i;
    }
    // Anything after the digits, as in "B7x", makes the whole reference invalid.
    if (i != ref.size()) return std::nullopt;
    if (digitsFrom == i) row = 0;  // a column alone
    // The pair is (row, column), row first; "7" alone gives column 0, which readWorksheet rejects.
    return std::pair(row, column);
}

// Inverse of parseRef's column part in bijective base 26: 28 gives rest 1 ('B') and then 27/26 = 1
// gives 'A', so "AB"; zero or a negative number gives an empty name.
QString columnName(qint64 column) {
    QString name;
    while (column > 0) {
        const int rest = int((column - 1) % 26);
        name.prepend(QChar('A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

// Which date shape a number format gives, if any: what is left once quoted texts, escapes
// and bracketed parts (colours, locales, conditions) are taken out decides.
std::optional<DateShape> shapeOfFormatCode(const QString& code) {
    // plain collects the lowercased format characters that lie outside quotes, escapes and
    // brackets.
    QString plain;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            // An unclosed bracket ends the scan with whatever was collected so far.
            const int end = code.indexOf(']', i);
            if (end < 0) break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed-time brackets such as "[h]" are kept, so "[h]:mm" still counts as time,
            // while colours like "[Red]" disappear.
            if (inner == "h" || inner == "hh" || inner == "m" || inner == "mm" || inner == "s" ||
                inner == "ss")
                plain += inner;  // elapsed time
            i = end;
        } else if (c == ';') {
            break;  // the first section decides
        } else {
            plain += c.toLower();
        }
    }
    // Examples: "yyyy-mm-dd" has y and d, giving Date; "h:mm:ss" gives Time; "[Red]0.00" leaves
    // "0.00", giving none.
    const bool hasDate = plain.contains('y') || plain.contains('d');
    const bool hasTime = plain.contains('h') || plain.contains('s');
    if (hasDate && hasTime) return DateShape::DateTime;
    if (hasDate) return DateShape::Date;
    if (hasTime) return DateShape::Time;
    // A lone "m" could mean month or minute; with no y, d, h or s and no digit placeholder, as in
    // "mmm", it is taken as a month.
    if (plain.contains('m') && !plain.contains('0') && !plain.contains('#')) return DateShape::Date;
    return std::nullopt;
}

// Gives the date shape of a built-in format id; readStyles calls it only for ids the workbook does
// not define as custom formats.
std::optional<DateShape> shapeOfBuiltIn(int id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
        (id >= 57 && id <= 58))
        return DateShape::Date;
    if (id == 22) return DateShape::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) ||
        (id >= 55 && id <= 56))
        return DateShape::Time;
    return std::nullopt;
}

// Used only once: ReadXlsx builds it, calls run, and drops it. It keeps references to the caller's
// options and sheet, so both must outlive it.
class Reader {
public:
    Reader(const QByteArray& bytes, const SheetOptions& options, Sheet& sheet)
        : zip_(bytes), options_(options), sheet_(sheet) {}

    QString run();

private:
    // Opens a part and runs `handle` on every start element; false (with error_ set) when
    // the part is missing, too large, corrupt or not well-formed XML.
    template <typename Handler>
    bool parse(const QString& part, Handler handle);
    QHash<QString, Relationship> readRelationships(const QString& ofPart);
    bool readWorkbook(const QString& part, QString* sheetPart);
    bool readStyles(const QString& part);
    bool readSharedStrings(const QString& part);
    bool readWorksheet(const QString& part);
    // The text of the current element up to its end; `skip` names a child element whose
    // text is left out (phonetic runs). False when the text passes the cell limit.
    bool readText(QXmlStreamReader& xml, QString* text, QStringView skip = {});
    // Polls the caller's atomic flag when one is given; callers poll only every few thousand items
    // to keep the cost low.
    bool cancelled() const { return options_.cancel && options_.cancel->load(); }
    bool tooLong(const QString& where);

    ZipPackage zip_;
    const SheetOptions& options_;
    Sheet& sheet_;
    QString error_;
    // Set from workbookPr; it selects the 1904 date system in DateSerialText.
    bool date1904_ = false;
    // Indexed by a cell's value when the cell's type is "s".
    std::vector<QString> shared_;
    // One entry per xf under cellXfs, in document order, so a cell's s attribute indexes it
    // directly; an empty optional means the number is shown plainly.
    std::vector<std::optional<DateShape>> styleShapes_;
};

template <typename Handler>
bool Reader::parse(const QString& part, Handler handle) {
    // The part is opened with a size cap; a missing or oversized part fails here, with error_
    // already set by the package.
    std::unique_ptr<QIODevice> device = zip_.open(part, options_.limits.maxPartBytes, &error_);
    if (!device) return false;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (!handle(xml)) {
                // A handler that returned false because the XML itself broke leaves error_ empty;
                // breaking out lets the check below report the parse error with its line number
                // instead of the generic message.
                if (error_.isEmpty() && xml.hasError()) break;
                if (error_.isEmpty()) error_ = QStringLiteral("其中的 %1 无法读取。").arg(part);
                return false;
            }
        }
    }
    if (xml.hasError()) {
        // A package-level failure, such as a decompression error, reaches the XML reader as a
        // broken stream; when present, it replaces any other message because it names the real
        // cause.
        const QString deviceError = device->property(kPartErrorProperty).toString();
        if (!deviceError.isEmpty())
            error_ = deviceError;
        else if (error_.isEmpty())
            error_ = QStringLiteral("其中的 %1 不是有效的 XML（第 %2 行）。")
                         .arg(part)
                         .arg(xml.lineNumber());
        return false;
    }
    return true;
}

// Always returns false, so a handler can return it directly to stop the parse; `where` is the
// already-worded place, such as a cell name.
bool Reader::tooLong(const QString& where) {
    error_ =
        QStringLiteral("%1的内容超过 %2 个字符。").arg(where).arg(options_.limits.maxCellChars);
    return false;
}

bool Reader::readText(QXmlStreamReader& xml, QString* text, QStringView skip) {
    // The depth starts at 1 for the current element, and the loop ends once that element's end tag
    // is consumed, so the caller continues with the next sibling. For
    // <si><t>A</t><rPh><t>B</t></rPh></si> with skip "rPh", the text is "A".
    int depth = 1;
    int skipDepth = 0;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                // skipDepth records the depth of the skipped element, so any text nested inside it
                // is ignored until that same element closes.
                if (skipDepth == 0 && !skip.isEmpty() && xml.name() == skip) skipDepth = depth;
                break;
            case QXmlStreamReader::EndElement:
                if (depth == skipDepth) skipDepth = 0;
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (skipDepth == 0) {
                    text->append(xml.text());
                    // Checked after each chunk, so an oversized value stops early instead of being
                    // read whole.
                    if (text->size() > options_.limits.maxCellChars) return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

QHash<QString, Relationship> Reader::readRelationships(const QString& ofPart) {
    QHash<QString, Relationship> out;
    // An empty part name stands for the package itself, whose relationships are in "_rels/.rels".
    const QString relsPart = ofPart.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(ofPart);
    // A part without relationships is not an error; the empty hash lets callers fall back or
    // report the missing target.
    if (!zip_.contains(relsPart)) return out;
    const QString base = folderOf(ofPart);
    // parse's result is not used here; callers check error_ after the call instead.
    parse(relsPart, [&](QXmlStreamReader& xml) {
        if (xml.name() == QLatin1String("Relationship")) {
            const auto a = xml.attributes();
            // External targets lie outside the package and are never opened as parts.
            if (a.value("TargetMode") == QLatin1String("External")) return true;
            // A duplicated Id replaces the earlier entry.
            out.insert(a.value("Id").toString(), {a.value("Type").toString(),
                                                  resolvePart(base, a.value("Target").toString())});
        }
        return true;
    });
    return out;
}

bool Reader::readWorkbook(const QString& part, QString* sheetPart) {
    QString firstSheetId;
    bool sawSheet = false;
    const bool ok = parse(part, [&](QXmlStreamReader& xml) {
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = xml.attributes().value("date1904");
            date1904_ = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet") && !sawSheet) {
            sawSheet = true;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    firstSheetId = a.value().toString();
            }
        }
        return true;
    });
    if (!ok) return false;
    if (!sawSheet) {
        error_ = QStringLiteral("工作簿中没有工作表。");
        return false;
    }
    const QHash<QString, Relationship> rels = readRelationships(part);
    // error_ is checked here because readRelationships does not return whether its parse failed.
    if (!error_.isEmpty()) return false;
    const auto it = rels.find(firstSheetId);
    if (it == rels.end() || !zip_.contains(it->target)) {
        error_ = QStringLiteral("找不到第一个工作表的内容。");
        return false;
    }
    *sheetPart = it->target;
    // Styles and shared strings are found by the suffix of the relationship type, and both are
    // read here, before the worksheet that depends on them.
    for (const Relationship& r : rels) {
        if (r.type.endsWith(QLatin1String("/styles")) && !readStyles(r.target)) return false;
        if (r.type.endsWith(QLatin1String("/sharedStrings")) && !readSharedStrings(r.target))
            return false;
    }
    return true;
}

bool Reader::readStyles(const QString& part) {
    if (!zip_.contains(part)) return true;  // no styles: every number is a plain number
    QHash<int, QString> customFormats;
    // The flag is set at cellXfs and cleared at cellStyleXfs and dxfs, so only the xf elements
    // under cellXfs are counted; those are the ones a cell's s attribute refers to.
    bool inCellXfs = false;
    std::vector<int> xfFormats;
    const bool ok = parse(part, [&](QXmlStreamReader& xml) {
        const auto name = xml.name();
        if (name == QLatin1String("numFmt")) {
            customFormats.insert(xml.attributes().value("numFmtId").toInt(),
                                 xml.attributes().value("formatCode").toString());
        } else if (name == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (name == QLatin1String("cellStyleXfs") || name == QLatin1String("dxfs")) {
            inCellXfs = false;
        } else if (name == QLatin1String("xf") && inCellXfs) {
            // A missing numFmtId reads as 0.
            xfFormats.push_back(xml.attributes().value("numFmtId").toInt());
        }
        return true;
    });
    if (!ok) return false;
    styleShapes_.reserve(xfFormats.size());
    for (const int id : xfFormats) {
        // A custom format wins over a built-in with the same id, so id 14 redefined as "0.00" is a
        // plain number.
        const auto custom = customFormats.constFind(id);
        styleShapes_.push_back(custom != customFormats.cend() ? shapeOfFormatCode(*custom)
                                                              : shapeOfBuiltIn(id));
    }
    return true;
}

bool Reader::readSharedStrings(const QString& part) {
    if (!zip_.contains(part)) return true;
    return parse(part, [&](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1String("si")) return true;
        // The size test polls the cancel flag once every 4096 strings, starting with the first.
        if ((shared_.size() & 4095) == 0 && cancelled()) {
            error_ = CancelledText();
            return false;
        }
        QString text;
        // Phonetic runs are left out, so only the visible text is stored.
        if (!readText(xml, &text, u"rPh"))
            return tooLong(QStringLiteral("共享字符串第 %1 项").arg(shared_.size() + 1));
        shared_.push_back(std::move(text));
        // readText stops at a broken stream without saying so; returning false here makes parse
        // report the XML error.
        return !xml.hasError();
    });
}

bool Reader::readWorksheet(const QString& part) {
    // These values persist between handler calls: row is the current row number and column the
    // last cell's column, so rows and cells without a position continue from the previous ones.
    qint64 row = 0;
    qint64 column = 0;
    qint64 cells = 0;
    const SheetLimits& limits = options_.limits;
    return parse(part, [&](QXmlStreamReader& xml) {
        const auto name = xml.name();
        if (name == QLatin1String("row")) {
            const auto r = xml.attributes().value("r");
            // A row without r follows the previous row; a non-numeric r reads as 0, which the
            // range check rejects.
            row = r.isEmpty() ? row + 1 : r.toLongLong();
            column = 0;
            if (row < 1 || row > limits.maxRows) {
                error_ = QStringLiteral("行号 %1 超出了 Excel 的范围（1 至 %2）。")
                             .arg(r.isEmpty() ? QString::number(row) : r.toString())
                             .arg(limits.maxRows);
                return false;
            }
            return true;
        }
        if (name != QLatin1String("c")) return true;
        // Cancellation is polled once every 1024 cells.
        if ((++cells & 1023) == 0 && cancelled()) {
            error_ = CancelledText();
            return false;
        }
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView ref = a.value("r");
        // A cell that comes before any row element goes to row 1, unless its reference names a
        // row.
        qint64 cellRow = row == 0 ? 1 : row;
        if (ref.isEmpty()) {
            ++column;
        } else {
            const auto parsed = parseRef(ref);
            // A reference without letters, such as "7", has column 0 and is rejected like an
            // unparseable one.
            if (!parsed || parsed->second == 0) {
                error_ = QStringLiteral("单元格位置“%1”无效。").arg(ref.left(20).toString());
                return false;
            }
            column = parsed->second;
            if (parsed->first > 0) cellRow = parsed->first;
        }
        // Only a cell seen before any row element can find row at 0; it sets the row, so later
        // cells without a reference continue in that row.
        if (row == 0) row = cellRow;
        if (cellRow < 1 || cellRow > limits.maxRows || column > limits.maxColumns) {
            error_ = QStringLiteral("单元格位置 %1%2 超出了 Excel 的范围。")
                         .arg(columnName(std::min<qint64>(column, 100000)))
                         .arg(cellRow);
            return false;
        }
        auto where = [&] {
            return QStringLiteral("单元格 %1%2").arg(columnName(column)).arg(cellRow);
        };
        const QStringView type = a.value("t");
        const int style = a.value("s").toInt();
        QString value;
        bool hasValue = false;
        int depth = 1;
        // readText consumes a whole v or is element, so only other children change the depth, and
        // the loop ends at the cell's end tag. If several values appear, the last one is kept.
        while (depth > 0 && !xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement) {
                const auto child = xml.name();
                if (child == QLatin1String("v") || child == QLatin1String("is")) {
                    value.clear();
                    hasValue = true;
                    if (!readText(xml, &value, u"rPh")) return tooLong(where());
                } else {
                    ++depth;  // a formula or an extension: its text is not the value
                }
            }
        }
        // A broken stream ends the walk early; returning false lets parse report the XML error.
        if (xml.hasError()) return false;
        // A cell without a value, such as a styled empty cell, leaves the sheet unchanged.
        if (!hasValue) return true;
        QString text;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qint64 index = value.trimmed().toLongLong(&ok);
            // With 3 shared strings, the indexes "3", "-1" and "x" are all rejected.
            if (!ok || index < 0 || index >= qint64(shared_.size())) {
                error_ = QStringLiteral("%1引用的共享字符串不存在。").arg(where());
                return false;
            }
            text = shared_[size_t(index)];
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                   type == QLatin1String("e")) {
            text = value;
        } else if (type == QLatin1String("b")) {
            const QString v = value.trimmed();
            text = (v == QLatin1String("1") || v == QLatin1String("true"))
                       ? QStringLiteral("TRUE")
                       : QStringLiteral("FALSE");
        } else if (type == QLatin1String("d")) {
            // An ISO 8601 value at midnight is shown as the date alone, and any other time adds
            // hours and minutes; text that does not parse is kept as it stands.
            const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (when.isValid()) {
                text = when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy/M/d"))
                                                  : when.toString(QStringLiteral("yyyy/M/d h:mm"));
            } else {
                text = value;
            }
        } else {
            bool ok = false;
            // The C locale always reads a dot as the decimal separator, which matches how the file
            // stores numbers whatever the system locale is.
            const double number = QLocale::c().toDouble(value.trimmed(), &ok);
            if (!ok) {
                text = value;
            } else if (style >= 0 && size_t(style) < styleShapes_.size() &&
                       styleShapes_[size_t(style)]) {
                text = DateSerialText(number, *styleShapes_[size_t(style)], date1904_);
            } else {
                text = NumberText(number);
            }
        }
        // setCell returns false once the sheet's total text limit is reached.
        if (!sheet_.setCell(int(cellRow), int(column), text)) {
            error_ =
                QStringLiteral("工作表的内容过多（超过 %1 个字符）。").arg(limits.maxTextChars);
            return false;
        }
        return true;
    });
}

QString Reader::run() {
    if (!zip_.openError().isEmpty()) return zip_.openError();
    QString workbookPart;
    for (const Relationship& r : readRelationships(QString())) {
        if (r.type.endsWith(QLatin1String("/officeDocument"))) workbookPart = r.target;
    }
    if (!error_.isEmpty()) return error_;
    // Without an officeDocument relationship at the root, the usual workbook location is tried.
    if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip_.contains(workbookPart)) {
        // Telling other office packages apart from plain archives gives a more useful message.
        return zip_.contains(QStringLiteral("word/document.xml")) ||
                       zip_.contains(QStringLiteral("ppt/presentation.xml")) ||
                       zip_.contains(QStringLiteral("content.xml"))
                   ? QStringLiteral("它不是 Excel 工作簿，而是其他文档。")
                   : QStringLiteral("它是压缩包，但不是 Excel 工作簿。");
    }
    QString sheetPart;
    if (!readWorkbook(workbookPart, &sheetPart)) return error_;
    if (!readWorksheet(sheetPart)) return error_;
    return {};
}

}  // namespace

QString ReadXlsx(const QByteArray& bytes, const SheetOptions& options, Sheet& sheet) {
    return Reader(bytes, options, sheet).run();
}

}  // namespace office
