/*
 * Loads the first worksheet of a workbook into a Sheet. The file or byte array is checked against
 * the size limit and its format is told from its first eight bytes. Then the bytes go to ReadXlsx,
 * or a path goes to ReadXls, and either reader fills the Sheet through setCell. finishRead then
 * either wraps the reader's error with the file name (leaving the cancel text bare) or calls
 * finish. finish sorts and de-duplicates the cells so that cell can binary-search them. NumberText
 * and DateSerialText turn numeric values into the text Excel's General format would show.
 */
#include "office/Sheet.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

#include "office/XlsReader.h"
#include "office/XlsxReader.h"

namespace office {

QString CancelledText() { return QStringLiteral("导入已取消"); }

void Sheet::setLimits(const SheetLimits& limits, int keepColumns) {
    keepColumns_ = keepColumns;
    maxTextChars_ = limits.maxTextChars;
}

bool Sheet::setCell(int row, int column, const QString& text) {
    // Empty texts are dropped before lastRow_ is raised, so rows holding only empty cells do not
    // count toward rowCount.
    if (text.isEmpty()) return true;
    lastRow_ = std::max(lastRow_, row);
    // A column past keepColumns_ has already raised lastRow_ but stores nothing and uses none of
    // the text limit.
    if (keepColumns_ > 0 && column > keepColumns_) return true;
    // Checked before appending, so a refused text leaves the pool unchanged; false tells the
    // reader to stop.
    if (pool_.size() + text.size() > maxTextChars_) return false;
    // A cell holds only where its text starts in pool_ and how long it is, not a string of its
    // own.
    cells_.push_back(Cell{row, column, quint32(pool_.size()), quint32(text.size())});
    pool_.append(text);
    return true;
}

void Sheet::finish() {
    // Stable, so that of two values for one cell the later one wins below.
    std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<Cell> unique;
    unique.reserve(cells_.size());
    for (const Cell& c : cells_) {
        // For an equal (row, column) the later entry replaces the kept one, so each position
        // appears once afterwards; the replaced text stays in pool_ unreferenced.
        if (!unique.empty() && unique.back().row == c.row && unique.back().column == c.column)
            unique.back() = c;
        else
            unique.push_back(c);
    }
    cells_.swap(unique);
    cells_.shrink_to_fit();
    pool_.squeeze();
}

QString Sheet::cell(int row, int column) const {
    // Needs finish() to have run first, because lower_bound relies on cells_ being sorted by row
    // and then column.
    const auto it = std::lower_bound(
        cells_.begin(), cells_.end(), std::pair(row, column), [](const Cell& c, const auto& key) {
            return c.row != key.first ? c.row < key.first : c.column < key.second;
        });
    if (it == cells_.end() || it->row != row || it->column != column) return {};
    return pool_.mid(it->offset, it->length);
}

QString NumberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    if (value == 0) return QStringLiteral("0");  // also -0
    const double magnitude = std::fabs(value);
    // Excel's General format: 15 significant digits, plain notation from 1e-5 to below 1e15.
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        // Example: 1234.5 has 4 integer digits, so 11 decimals; 'f' gives 1234.50000000000, and
        // trimming trailing zeros leaves 1234.5.
        const int intDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
        int decimals = 15 - intDigits;
        // Below 1, decimals count from the first significant digit: 0.00123 has floor(log10) of
        // -3, so 15 + 3 - 1 = 17 decimals, which keeps 15 significant digits.
        if (magnitude < 1) decimals = 15 - int(std::floor(std::log10(magnitude))) - 1;
        decimals = std::clamp(decimals, 0, 20);
        QString text = QLocale::c().toString(value, 'f', decimals);
        if (text.contains('.')) {
            while (text.endsWith('0')) text.chop(1);
            if (text.endsWith('.')) text.chop(1);
        }
        QLocale c = QLocale::c();
        return text.remove(c.groupSeparator());
    }
    // Example: 1.5e20 gives 1.50000000000000E+20; the mantissa is trimmed to 1.5, giving 1.5E+20.
    QString text = QString::number(value, 'E', 14);  // d.ddddddddddddddE+xx
    const int e = text.indexOf('E');
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    if (mantissa.contains('.')) {
        while (mantissa.endsWith('0')) mantissa.chop(1);
        if (mantissa.endsWith('.')) mantissa.chop(1);
    }
    const QChar sign = exponent.at(0);
    exponent = exponent.mid(1);
    while (exponent.size() > 2 && exponent.startsWith('0')) exponent.remove(0, 1);
    return mantissa + 'E' + sign + exponent;
}

QString DateSerialText(double serial, DateShape shape, bool date1904) {
    // Beyond the dates Excel can show (it shows ####), the number is the honest text.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return NumberText(serial);
    qint64 days = qint64(std::floor(serial));
    // The fraction is rounded to whole seconds. A value within half a second of midnight carries
    // into the next day: 1.999999 gives 86400 seconds, hence day 2 at 0:00.
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QString date;
    if (date1904) {
        // In the 1904 system serial 0 is 1904/1/1, and no leap-day correction applies.
        date = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy/M/d"));
    } else if (days == 60) {
        date = QStringLiteral("1900/2/29");  // the leap day Excel keeps from Lotus 1-2-3
    } else if (days == 0) {
        date = QStringLiteral("1900/1/0");
    } else {
        // Serials 1 to 59 count from 1899/12/31, so 1 is 1900/1/1. From 61 on, the base is one day
        // earlier to step over the fictitious 1900/2/29, so 61 is 1900/3/1.
        const QDate base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
        date = base.addDays(days).toString(QStringLiteral("yyyy/M/d"));
    }
    const QString hm =
        QStringLiteral("%1:%2").arg(seconds / 3600).arg((seconds / 60) % 60, 2, 10, QChar('0'));
    switch (shape) {
        case DateShape::Date:
            return date;
        case DateShape::DateTime:
            return date + ' ' + hm;
        case DateShape::Time:
            return hm + QStringLiteral(":%1").arg(seconds % 60, 2, 10, QChar('0'));
    }
    // Reached only for a shape value outside the enum.
    return date;
}

namespace {

enum class Format { Xlsx, Compound, Unknown };

Format sniff(const QByteArray& head) {
    // The two zip signatures (local file header and empty archive) mark an .xlsx package; the
    // eight-byte compound-file signature marks the .xls branch.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return Format::Xlsx;
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return Format::Compound;
    return Format::Unknown;
}

QString fail(const QString& name, const QString& what) {
    return QStringLiteral("无法读取文件“%1”：%2").arg(name, what);
}

QString notAWorkbook() { return QStringLiteral("它不是 Excel 工作簿（.xlsx 或 .xls）。"); }

data::Expected<Sheet> finishRead(const QString& error, Sheet& sheet, const QString& name) {
    if (!error.isEmpty()) {
        // The cancel text is passed on unwrapped so callers can compare it with CancelledText().
        if (error == CancelledText()) return data::Expected<Sheet>::failure(error);
        return data::Expected<Sheet>::failure(fail(name, error));
    }
    sheet.finish();
    // finish runs only on success; on failure the partly filled sheet is discarded.
    return std::move(sheet);
}

}  // namespace

data::Expected<Sheet> ReadFirstSheet(const QString& path, const SheetOptions& options) {
    using R = data::Expected<Sheet>;
    // Falls back to the whole path when it has no file-name part.
    const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    const QFileInfo info(path);
    if (path.isEmpty()) return R::failure(QStringLiteral("未选择要导入的 Excel 文件。"));
    if (!info.exists()) return R::failure(fail(path, QStringLiteral("文件不存在。")));
    if (!info.isFile()) return R::failure(fail(path, QStringLiteral("它不是文件。")));
    if (info.size() > options.limits.maxFileBytes)
        return R::failure(fail(
            name,
            QStringLiteral("文件过大（超过 %1 MB）。").arg(options.limits.maxFileBytes >> 20)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return R::failure(
            fail(name, QStringLiteral("无法打开文件（%1）。").arg(file.errorString())));
    // peek leaves the bytes in the device, so readAll below still starts at the first byte.
    const Format format = sniff(file.peek(8));
    Sheet sheet;
    sheet.setLimits(options.limits, options.keepColumns);
    QString error;
    switch (format) {
        case Format::Xlsx: {
            const QByteArray bytes = file.readAll();
            error = ReadXlsx(bytes, options, sheet);
            break;
        }
        case Format::Compound:
            // The file is closed before ReadXls reopens the path by name in its child process.
            file.close();
            error = ReadXls(path, options, sheet);
            break;
        case Format::Unknown:
            // Unrecognised content is called empty only when the file really has no bytes.
            error = info.size() == 0 ? QStringLiteral("文件是空的。") : notAWorkbook();
            break;
    }
    return finishRead(error, sheet, name);
}

data::Expected<Sheet> ReadFirstSheetFromBytes(const QByteArray& bytes, const QString& name,
                                              const SheetOptions& options) {
    using R = data::Expected<Sheet>;
    if (bytes.size() > options.limits.maxFileBytes)
        return R::failure(fail(name, QStringLiteral("文件过大。")));
    Sheet sheet;
    sheet.setLimits(options.limits, options.keepColumns);
    QString error;
    switch (sniff(bytes.left(8))) {
        case Format::Xlsx:
            error = ReadXlsx(bytes, options, sheet);
            break;
        case Format::Compound: {
            // FreeXL reads files only.
            QTemporaryFile temp;
            if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush()) {
                error = QStringLiteral("无法写入临时文件。");
                break;
            }
            // The temporary file lives until temp leaves scope at the end of this case, after
            // ReadXls has returned.
            error = ReadXls(temp.fileName(), options, sheet);
            break;
        }
        case Format::Unknown:
            error = bytes.isEmpty() ? QStringLiteral("文件是空的。") : notAWorkbook();
            break;
    }
    return finishRead(error, sheet, name);
}

}  // namespace office
