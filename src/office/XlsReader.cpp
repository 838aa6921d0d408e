/*
 * Reads an .xls file by forking a child that runs FreeXL over the first worksheet and streams cell
 * records back through a pipe. The parent polls the pipe, decodes the records into the Sheet, and
 * enforces cancellation and a time limit. PipeWriter frames the records in the child, and
 * readInChild turns each FreeXL cell value into text. RecordReader checks every length, row and
 * column before calling setCell. ReadXls kills the child unless it reported done or an error, then
 * reaps it. A stream that ends without done becomes a broken-file or encrypted-file message.
 */
#include "office/XlsReader.h"

#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>
#include <cerrno>
#include <cstring>

#include "office/OfficeLibraries.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNEX_ASAN 1
#include <sanitizer/common_interface_defs.h>
#endif
#endif

// FreeXL is not safe against crafted files (a fuzzed .xls corrupts its caller's stack), so it
// runs in a child process with bounded memory and time; the child sends the cells back
// through a pipe and the parent checks everything it receives. A child that crashes or
// hangs only makes the file unreadable.
namespace office {
namespace {

// Cap on the child's address space, applied with RLIMIT_AS.
constexpr qint64 kChildMemoryBytes = qint64(4) << 30;
// Used twice: as the child's alarm, whose SIGALRM ends it, and as the parent's own wall-clock
// limit in milliseconds.
constexpr int kChildSeconds = 120;

// Encrypted .xlsx files are compound files too: their directory names these streams.
bool isEncryptedPackage(const QString& path) {
    // A file that cannot be opened simply counts as not encrypted.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Only the first 64 MiB are searched. The marker is matched as UTF-16 bytes because
    // compound-file directory entries store names that way; a match anywhere in those bytes
    // counts.
    const QByteArray bytes = file.read(qint64(64) << 20);
    const QString marker = QStringLiteral("EncryptedPackage");
    const QByteArray utf16(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2);
    return bytes.contains(utf16);
}

// FreeXL gives dates as ISO texts; show them as the .xlsx reader does.
QString dateText(const char* iso, unsigned char type) {
    const QString text = QString::fromUtf8(iso);
    // A date goes from yyyy-MM-dd to yyyy/M/d with leading zeros dropped; text that does not parse
    // is returned as FreeXL gave it.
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
    // A datetime at exactly midnight shows as the date alone, otherwise with hours and minutes but
    // no seconds.
    return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy/M/d"))
                                    : dt.toString(QStringLiteral("yyyy/M/d H:mm"));
}

// Records on the pipe: 'C' row col length utf8 (a cell), 'E' length utf8 (why not), 'D' (done).
class PipeWriter {
public:
    explicit PipeWriter(int fd) : fd_(fd) {}
    // Layout: one kind byte, quint32 fields in native byte order, then raw UTF-8. Byte order
    // agrees because parent and child are the same forked process image.
    void cell(quint32 row, quint32 column, const QByteArray& text) {
        buffer_ += 'C';
        put(row);
        put(column);
        put(quint32(text.size()));
        buffer_ += text;
        // Cells are batched to about 64 KiB before writing; error and done flush at once, so the
        // parent sees them without waiting.
        if (buffer_.size() > 65536) flush();
    }
    void error(const QString& why) {
        const QByteArray text = why.toUtf8();
        buffer_ += 'E';
        put(quint32(text.size()));
        buffer_ += text;
        flush();
    }
    void done() {
        buffer_ += 'D';
        flush();
    }

private:
    void put(quint32 v) { buffer_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void flush() {
        const char* p = buffer_.constData();
        qint64 left = buffer_.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, size_t(left));
            if (n < 0 && errno == EINTR) continue;
            // A failed or zero-length write means the parent's end is gone; the child exits with
            // status 3, which the parent does not inspect.
            if (n <= 0) _exit(3);
            p += n;
            left -= n;
        }
        buffer_.clear();
    }
    int fd_;
    QByteArray buffer_;
};

void readInChild(const QByteArray& path, const SheetOptions& options, PipeWriter& out) {
    const void* handle = nullptr;
    const int opened = freexl_open(path.constData(), &handle);
    if (opened != FREEXL_OK) {
        if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            out.error(QStringLiteral("它不是 Excel 工作簿（.xlsx 或 .xls）。"));
        else if (opened == FREEXL_INSUFFICIENT_MEMORY)
            out.error(QStringLiteral("文件内容过大，无法读取。"));
        else
            out.error(
                QStringLiteral("Excel 97-2003 工作簿已损坏，无法读取（错误 %1）。").arg(opened));
        return;
    }
    unsigned int info = 0;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED) {
        out.error(QStringLiteral("工作簿已加密，请在 Excel 中取消密码后再导入。"));
    } else if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) {
        out.error(QStringLiteral("工作簿中没有工作表。"));
    } else if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
               freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        out.error(QStringLiteral("无法读取第一个工作表。"));
    } else if (qint64(rows) > options.limits.maxRows || int(columns) > options.limits.maxColumns) {
        out.error(QStringLiteral("工作表超出了 Excel 的范围。"));
    } else {
        // FreeXL rows and columns are 0-based; they are sent 1-based.
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // A cell that cannot be read is skipped rather than failing the sheet.
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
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
                // Empty texts, and cell types not handled above, send nothing.
                if (text.isEmpty()) continue;
                // An over-long cell ends the read with an error record and no done record; the
                // handle is still closed.
                if (text.size() > options.limits.maxCellChars) {
                    out.error(QStringLiteral("第 %1 行第 %2 列的内容超过 %3 个字符。")
                                  .arg(r + 1)
                                  .arg(c + 1)
                                  .arg(options.limits.maxCellChars));
                    freexl_close(handle);
                    return;
                }
                out.cell(r + 1, c + 1u, text.toUtf8());
            }
        }
        // done is sent only after every cell, so its absence tells the parent the child stopped
        // partway.
        out.done();
    }
    freexl_close(handle);
}

// Takes the child's records apart; false on anything malformed.
class RecordReader {
public:
    RecordReader(const SheetOptions& options, Sheet& sheet) : options_(options), sheet_(sheet) {}

    // Consumes complete records of `buffer`; returns false when a record is malformed.
    bool take(QByteArray& buffer) {
        // Parsing starts at the buffer's beginning on every call; an incomplete trailing record
        // stays for the next read.
        qsizetype at = 0;
        while (at < buffer.size() && !finished()) {
            const char kind = buffer[at];
            if (kind == 'D') {
                done_ = true;
                ++at;
            } else if (kind == 'C') {
                // 13 bytes: the kind byte plus three quint32 fields.
                if (buffer.size() - at < 13) break;
                const quint32 row = get(buffer, at + 1);
                const quint32 column = get(buffer, at + 5);
                const quint32 length = get(buffer, at + 9);
                // The header is checked before waiting for the text, so a huge bogus length fails
                // at once. The byte bound allows 4 UTF-8 bytes per character.
                if (row < 1 || row > quint32(options_.limits.maxRows) || column < 1 ||
                    column > quint32(options_.limits.maxColumns) ||
                    length > quint32(options_.limits.maxCellChars) * 4)
                    return false;
                if (buffer.size() - at < 13 + qsizetype(length)) break;
                const QString text = QString::fromUtf8(buffer.constData() + at + 13, length);
                // The decoded length is checked again, since the byte bound limits it only
                // loosely.
                if (text.size() > options_.limits.maxCellChars) return false;
                // A full sheet is not malformed input: setting error_ and returning true makes
                // finished() true, which ends the parent's loop.
                if (!sheet_.setCell(int(row), int(column), text)) {
                    error_ = QStringLiteral("工作表的内容过多。");
                    return true;
                }
                at += 13 + length;
            } else if (kind == 'E') {
                if (buffer.size() - at < 5) break;
                const quint32 length = get(buffer, at + 1);
                if (length > 4096) return false;
                if (buffer.size() - at < 5 + qsizetype(length)) break;
                error_ = QString::fromUtf8(buffer.constData() + at + 5, length);
                // An empty error text would leave finished() false, so it is treated as malformed.
                if (error_.isEmpty()) return false;
                at += 5 + length;
            } else {
                return false;
            }
        }
        // Only consumed bytes are removed; after done or an error, whatever follows is left
        // unread.
        buffer.remove(0, at);
        return true;
    }
    bool finished() const { return done_ || !error_.isEmpty(); }
    bool done() const { return done_; }
    const QString& error() const { return error_; }

private:
    static quint32 get(const QByteArray& b, qsizetype at) {
        quint32 v;
        std::memcpy(&v, b.constData() + at, sizeof v);
        return v;
    }
    const SheetOptions& options_;
    Sheet& sheet_;
    bool done_ = false;
    QString error_;
};

QString brokenText() { return QStringLiteral("Excel 97-2003 工作簿已损坏，无法读取。"); }

}  // namespace

QString ReadXls(const QString& path, const SheetOptions& options, Sheet& sheet) {
    // The path is converted to the local 8-bit encoding that freexl_open takes.
    const QByteArray localPath = QFile::encodeName(path);
    OpenXlsLibrary();
    int fds[2];
    if (::pipe(fds) != 0) return QStringLiteral("无法读取文件（%1）。").arg(strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return QStringLiteral("无法读取文件（%1）。").arg(strerror(errno));
    }
    if (child == 0) {
        ::close(fds[0]);
#ifdef TARNEX_ASAN
        // The sanitizer's shadow memory needs the address space; a crash here is the file's
        // fault and answered by the parent, not a finding of the fuzzer running this.
        __sanitizer_set_death_callback(nullptr);
#else
        // Bounds the child's address space, so oversized allocations in FreeXL fail inside the
        // child.
        const rlimit memory{rlim_t(kChildMemoryBytes), rlim_t(kChildMemoryBytes)};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        ::alarm(kChildSeconds);
        PipeWriter out(fds[1]);
        readInChild(localPath, options, out);
        // _exit skips static destructors and atexit handlers copied from the parent.
        _exit(0);
    }
    ::close(fds[1]);
    RecordReader records(options, sheet);
    QByteArray buffer;
    QString error;
    QElapsedTimer clock;
    clock.start();
    char chunk[65536];
    // The loop ends on done, an error record, cancel, timeout, end of stream, a poll or read
    // error, or a malformed record.
    while (!records.finished()) {
        if (options.cancel && options.cancel->load()) {
            error = CancelledText();
            break;
        }
        if (clock.elapsed() > kChildSeconds * 1000) {
            error = QStringLiteral("读取时间过长，文件可能已损坏。");
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // The 100 ms poll timeout keeps the cancel flag and the clock checked even while the child
        // is silent.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child ended without saying it was done
        buffer.append(chunk, n);
        if (!records.take(buffer)) break;
    }
    ::close(fds[0]);
    // A child that finished reporting is left to exit by itself; any other is killed, so waitpid
    // below cannot wait on a hung child.
    if (!records.finished() || !error.isEmpty()) ::kill(child, SIGKILL);
    int status = 0;
    // Reaping the child prevents a zombie; waitpid is retried only when a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!error.isEmpty()) return error;
    if (!records.error().isEmpty()) {
        // A corrupt-workbook error from the child is replaced by the encrypted message when the
        // file contains the EncryptedPackage marker.
        if (records.error().contains(QStringLiteral("已损坏")) && isEncryptedPackage(path))
            return QStringLiteral("工作簿已加密，请在 Excel 中取消密码后再导入。");
        return records.error();
    }
    // Neither done nor an error: the child died, was stopped by its limits, or sent a malformed
    // record.
    if (!records.done())
        return isEncryptedPackage(path)
                   ? QStringLiteral("工作簿已加密，请在 Excel 中取消密码后再导入。")
                   : brokenText();
    // Empty text means success; the Sheet holds every cell the child sent.
    return {};
}

}  // namespace office
