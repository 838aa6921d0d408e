#include "office/XlsReader.h"

#include <freexl.h>

#include <QDate>
#include <QFile>
#include <QTime>

namespace office {
namespace {

// Encrypted .xlsx files are compound files too: their directory names these streams.
bool isEncryptedPackage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.read(qint64(64) << 20);
    const QString marker = QStringLiteral("EncryptedPackage");
    const QByteArray utf16(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2);
    return bytes.contains(utf16);
}

// FreeXL gives dates as ISO texts; show them as the .xlsx reader does.
QString dateText(const char* iso, unsigned char type) {
    const QString text = QString::fromUtf8(iso);
    if (type == FREEXL_CELL_DATE) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy/M/d")) : text;
    }
    if (type == FREEXL_CELL_TIME) {
        const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? t.toString(QStringLiteral("H:mm:ss")) : text;
    }
    const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) return text;
    return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy/M/d"))
                                    : dt.toString(QStringLiteral("yyyy/M/d H:mm"));
}

class Handle {
public:
    ~Handle() {
        if (handle_) freexl_close(handle_);
    }
    const void* handle_ = nullptr;
};

}  // namespace

QString ReadXls(const QString& path, const SheetOptions& options, Sheet& sheet) {
    Handle h;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &h.handle_);
    if (opened != FREEXL_OK) {
        if (isEncryptedPackage(path))
            return QStringLiteral("工作簿已加密，请在 Excel 中取消密码后再导入。");
        if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            return QStringLiteral("它不是 Excel 工作簿（.xlsx 或 .xls）。");
        if (opened == FREEXL_INSUFFICIENT_MEMORY) return QStringLiteral("文件内容过大，无法读取。");
        return QStringLiteral("Excel 97-2003 工作簿已损坏，无法读取（错误 %1）。").arg(opened);
    }
    unsigned int info = 0;
    if (freexl_get_info(h.handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return QStringLiteral("工作簿已加密，请在 Excel 中取消密码后再导入。");
    if (freexl_get_info(h.handle_, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return QStringLiteral("工作簿中没有工作表。");
    if (freexl_select_active_worksheet(h.handle_, 0) != FREEXL_OK)
        return QStringLiteral("无法读取第一个工作表。");
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(h.handle_, &rows, &columns) != FREEXL_OK)
        return QStringLiteral("无法读取第一个工作表的大小。");
    if (qint64(rows) > options.limits.maxRows || int(columns) > options.limits.maxColumns)
        return QStringLiteral("工作表超出了 Excel 的范围。");

    for (unsigned int r = 0; r < rows; ++r) {
        if ((r & 1023) == 0 && options.cancel && options.cancel->load()) return CancelledText();
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h.handle_, r, c, &v) != FREEXL_OK) continue;
            QString text;
            switch (v.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = NumberText(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    if (v.value.text_value) text = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (v.value.text_value) text = dateText(v.value.text_value, v.type);
                    break;
                default:
                    break;
            }
            if (text.size() > options.limits.maxCellChars)
                return QStringLiteral("第 %1 行第 %2 列的内容超过 %3 个字符。")
                    .arg(r + 1)
                    .arg(c + 1)
                    .arg(options.limits.maxCellChars);
            if (!sheet.setCell(int(r) + 1, int(c) + 1, text))
                return QStringLiteral("工作表的内容过多。");
        }
    }
    return {};
}

}  // namespace office
