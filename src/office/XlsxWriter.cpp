/*
 * Implements XlsxWriter on top of libxlsxwriter, streaming one worksheet into a dot-prefixed,
 * randomly named temporary file in the target's folder. All state lives in State, where fail keeps
 * only the first error, and every write first passes usable, so all writes are ignored after a
 * failure. finish closes the workbook and renames the temporary file over the target, while drop,
 * used by cancel and the destructor, closes the workbook and deletes the file. After finish or
 * cancel, the workbook pointer is null and no further writes take effect.
 */
#include "office/XlsxWriter.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

namespace office {
namespace {

// Excel's limits for one sheet and one cell.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellText = 32767;

// Turns a libxlsxwriter error code into the library's own message for error().
QString lxwText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

}  // namespace

struct XlsxWriter::State {
    QString target;
    QString temp;
    QByteArray tempBytes;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* money = nullptr;
    QString error;

    // Only the first error is kept, so error() reports the cause that stopped the export rather
    // than its consequences.
    void fail(const QString& why) {
        if (error.isEmpty()) error = why;
    }
    // A row at or past Excel's limit fails the whole export, while a column out of range is only
    // skipped, without an error.
    bool usable(int row, int column) {
        if (!workbook || !error.isEmpty()) return false;
        if (row >= kMaxRows) {
            fail(QStringLiteral("行数超过了 Excel 工作表的上限（%1 行）。").arg(kMaxRows));
            return false;
        }
        return column >= 0 && column < kMaxColumns;
    }
    void check(lxw_error e) {
        if (e != LXW_NO_ERROR) fail(lxwText(e));
    }
    // A second call closes nothing, because workbook is reset to null, and it removes nothing once
    // temp has been cleared.
    void drop() {
        if (workbook) {
            // Closing is the only way to free the workbook; what it writes is removed below.
            workbook_close(workbook);
            workbook = nullptr;
        }
        if (!temp.isEmpty()) QFile::remove(temp);
    }
};

XlsxWriter::XlsxWriter(const QString& path) : d_(std::make_unique<State>()) {
    // The absolute path fixes both the temporary file's folder and the rename target, whatever the
    // working directory later becomes.
    d_->target = QFileInfo(path).absoluteFilePath();
    const QFileInfo target(d_->target);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
        d_->fail(
            QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder.filePath())));
        return;
    }
    if (!folder.isWritable()) {
        d_->fail(QStringLiteral("没有在文件夹“%1”中写入文件的权限。")
                     .arg(QDir::toNativeSeparators(folder.filePath())));
        return;
    }
    if (target.exists() && (!target.isFile() || !target.isWritable())) {
        d_->fail(QStringLiteral("文件“%1”是只读的或不是普通文件，不能覆盖。")
                     .arg(QDir::toNativeSeparators(d_->target)));
        return;
    }
    // Gives a name such as "/out/.report.xlsx.0000ab12.tmp"; the random eight-hex-digit suffix
    // keeps separate exports to one target apart, and using the same folder keeps the final rename
    // within one file system.
    d_->temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
               QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                             QLatin1Char('0'));
    d_->tempBytes = QFile::encodeName(d_->temp);
    lxw_workbook_options options{};
    options.constant_memory = 1;  // rows stream to disk: memory stays flat for any row count
    // Lets the package grow past the classic zip size limits.
    options.use_zip64 = 1;
    d_->workbook = workbook_new_opt(d_->tempBytes.constData(), &options);
    if (!d_->workbook) {
        d_->fail(QStringLiteral("无法创建工作簿。"));
        return;
    }
    d_->sheet = workbook_add_worksheet(d_->workbook, nullptr);
    d_->bold = workbook_add_format(d_->workbook);
    format_set_bold(d_->bold);
    d_->money = workbook_add_format(d_->workbook);
    format_set_num_format(d_->money, "0.00");
    // A missing sheet is recorded as an error, so isOpen then returns false and every write is
    // ignored.
    if (!d_->sheet) d_->fail(QStringLiteral("无法创建工作表。"));
}

XlsxWriter::~XlsxWriter() { cancel(); }

bool XlsxWriter::isOpen() const { return d_->workbook && d_->sheet && d_->error.isEmpty(); }

void XlsxWriter::setColumnWidthPixels(int column, int pixels) {
    if (!d_->usable(0, column)) return;
    // Negative widths are clamped to 0.
    d_->check(worksheet_set_column_pixels(d_->sheet, column, column, qMax(0, pixels), nullptr));
}

void XlsxWriter::writeHeader(const QStringList& texts) {
    if (!d_->usable(0, 0)) return;
    for (int c = 0; c < texts.size(); ++c) {
        if (!d_->usable(0, c)) return;
        // Text is cut to Excel's per-cell limit before encoding; a header wider than the last
        // column stops at that column.
        const QByteArray utf8 = texts.at(c).left(kMaxCellText).toUtf8();
        d_->check(worksheet_write_string(d_->sheet, 0, c, utf8.constData(), d_->bold));
    }
    worksheet_freeze_panes(d_->sheet, 1, 0);
}

void XlsxWriter::writeText(int row, int column, const QString& text) {
    // Empty texts are skipped, which leaves the cell blank.
    if (!d_->usable(row, column) || text.isEmpty()) return;
    const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
    d_->check(worksheet_write_string(d_->sheet, row, column, utf8.constData(), nullptr));
}

void XlsxWriter::writeNumber(int row, int column, double value) {
    if (!d_->usable(row, column)) return;
    // Every number gets the "0.00" format created in the constructor.
    d_->check(worksheet_write_number(d_->sheet, row, column, value, d_->money));
}

bool XlsxWriter::finish() {
    if (!d_->workbook) {
        d_->fail(QStringLiteral("工作簿没有打开。"));
        return false;
    }
    // After an earlier failure the workbook is discarded rather than published as a partial file.
    if (!d_->error.isEmpty()) {
        d_->drop();
        return false;
    }
    const lxw_error closed = workbook_close(d_->workbook);
    // The pointer is cleared whatever the result, since closing frees the workbook.
    d_->workbook = nullptr;
    if (closed != LXW_NO_ERROR) {
        d_->fail(lxwText(closed));
        QFile::remove(d_->temp);
        return false;
    }
    // rename() replaces the target in one step: readers see the old file or the new one.
    if (std::rename(d_->tempBytes.constData(), QFile::encodeName(d_->target).constData()) != 0) {
        d_->fail(
            QStringLiteral("无法把写好的文件移到“%1”。").arg(QDir::toNativeSeparators(d_->target)));
        QFile::remove(d_->temp);
        return false;
    }
    // Clearing temp leaves the destructor's cancel nothing to remove.
    d_->temp.clear();
    return true;
}

void XlsxWriter::cancel() {
    d_->drop();
    // Clearing temp makes later calls, including the one from the destructor, do nothing.
    d_->temp.clear();
}

QString XlsxWriter::error() const { return d_->error; }

}  // namespace office
