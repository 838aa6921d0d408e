#include "data/IniHelper.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "data/DataPaths.h"
#include "data/IniFile.h"

namespace data {
namespace {

quint64& generation() {
    static quint64 g = 0;
    return g;
}

// The whole of an open file from its start; none when it is no regular file or cannot be read.
std::optional<QByteArray> readAll(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == data.size()) data.resize(size * 2 + 4096);  // grew meanwhile
        const ssize_t n = ::pread(fd, data.data() + size, size_t(data.size() - size), size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        size += n;
    }
    data.truncate(size);
    return data;
}

// The bytes of the file; none when it cannot be read (a folder, no permission). A missing
// file reads as empty. A writer that rewrites the file in place holds it exclusively, so the
// read waits for it (a few seconds at most) and never sees part of a write.
std::optional<QByteArray> readBytes(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
           waited.elapsed() < 3000)
        QThread::usleep(500);
    std::optional<QByteArray> bytes = readAll(fd);
    ::close(fd);  // closing releases the lock
    return bytes;
}

// The file as last parsed. Settings are read many times between changes (every store reads
// the numbering); the parse is kept for as long as the file holds the same bytes, so what
// another instance or a text editor wrote is still seen at the next read.
struct ParsedFile {
    QString file;
    QByteArray bytes;
    IniFile ini;
    bool valid = false;
};

std::mutex& parsedMutex() {
    static std::mutex m;
    return m;
}

ParsedFile& parsed() {
    static ParsedFile p;
    return p;
}

std::optional<IniFile> parse(const QString& file, std::optional<QByteArray> bytes) {
    if (!bytes) return std::nullopt;
    std::lock_guard lock(parsedMutex());
    ParsedFile& p = parsed();
    if (!p.valid || p.file != file || p.bytes != *bytes) {
        p.ini = IniFile(QString::fromUtf8(*bytes));
        p.file = file;
        p.bytes = std::move(*bytes);
        p.valid = true;
    }
    return p.ini;
}

std::optional<IniFile> readIni(const QString& file) { return parse(file, readBytes(file)); }

void rememberWritten(const QString& file, const QByteArray& bytes, const IniFile& ini) {
    std::lock_guard lock(parsedMutex());
    parsed() = {file, bytes, ini, true};
}

bool readRaw(const QString& section, const QString& key, const QString& path, bool* found,
             QString* value) {
    const std::optional<IniFile> ini = readIni(ResolveConfigPath(path));
    if (!ini) return false;
    const std::optional<QString> v = ini->value(section, key);
    *found = v.has_value();
    if (v) *value = *v;
    return true;
}

// Holds an advisory lock on the settings file itself while it is read, changed and
// replaced, so two instances never lose each other's write. The kernel drops the lock with
// the process, so a crash leaves nothing that the next writer would have to wait for.
class WriteLock {
public:
    explicit WriteLock(const QString& file) {
        const QByteArray name = QFile::encodeName(file);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000) {
            fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd_ < 0) return;
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                // Another writer may have replaced the file while this one waited: the
                // lock must be on the file that the name now points at.
                struct stat held, now;
                if (::fstat(fd_, &held) == 0 && ::stat(name.constData(), &now) == 0 &&
                    held.st_ino == now.st_ino && held.st_dev == now.st_dev) {
                    locked_ = true;
                    return;
                }
            }
            ::close(fd_);
            fd_ = -1;
            QThread::msleep(10);
        }
    }
    int fd() const { return fd_; }
    ~WriteLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Temporary files of writes that were cut off (a crash between writing and renaming), looked
// for at the first write of a run.
void removeLeftovers(const QString& file) {
    static QSet<QString> cleaned;
    if (cleaned.contains(file)) return;
    cleaned.insert(file);
    const QFileInfo info(file);
    const QDir dir = info.dir();
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo& f : dir.entryInfoList({info.fileName() + ".??????"}, QDir::Files)) {
        if (f.lastModified() < old) QFile::remove(f.filePath());
    }
}

// After a replace that nobody waited for: the new file and its folder entry are synced by a
// thread of its own, so a power cut soon after cannot leave an empty settings file. The thread
// lives for the rest of the run and touches nothing but the names it is given.
class BackgroundSync {
public:
    static void request(const QString& file) {
        // Made once and never destroyed: the thread may still wait on it while the program
        // ends.
        static BackgroundSync* sync = new BackgroundSync;
        sync->add(QFile::encodeName(file).toStdString(),
                  QFile::encodeName(QFileInfo(file).absolutePath()).toStdString());
    }

private:
    BackgroundSync() {
        std::thread([this] { work(); }).detach();
    }
    void add(std::string file, std::string folder) {
        {
            std::lock_guard lock(mutex_);
            files_.insert(std::move(file));
            folders_.insert(std::move(folder));
        }
        wake_.notify_one();
    }
    void work() {
        for (;;) {
            std::set<std::string> files, folders;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !files_.empty(); });
                files.swap(files_);
                folders.swap(folders_);
            }
            for (const std::string& name : files) syncPath(name, O_RDONLY, false);
            for (const std::string& name : folders) syncPath(name, O_RDONLY | O_DIRECTORY, true);
        }
    }
    static void syncPath(const std::string& name, int flags, bool full) {
        const int fd = ::open(name.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return;
        full ? ::fsync(fd) : ::fdatasync(fd);
        ::close(fd);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::set<std::string> files_, folders_;
};

// Writes `size` bytes at `offset`, resuming after short writes; false on an error.
bool writeAt(int fd, const char* data, qsizetype size, qsizetype offset) {
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// A text of the same length is written over the old one in place, under the lock that
// readers wait for: no new file, no folder entry to sync. Only the bytes that differ are
// written (the changed value, a few bytes in one page), so neither a crash nor a power cut can
// leave more than the old or the new value.
bool overwrite(int fd, const QByteArray& old, const QByteArray& bytes) {
    ::fchmod(fd, S_IRUSR | S_IWUSR);  // owner-only, as a replaced file is
    qsizetype first = 0, end = bytes.size();
    while (first < end && old.at(first) == bytes.at(first)) ++first;
    while (end > first && old.at(end - 1) == bytes.at(end - 1)) --end;
    return writeAt(fd, bytes.constData() + first, end - first, first);
}

// The new text under a temporary name beside the file (owner-only, like the file), then
// renamed over it.
bool replaceUnsynced(const QString& file, const QByteArray& bytes) {
    QByteArray temporary = QFile::encodeName(file) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = writeAt(fd, bytes.constData(), bytes.size(), 0);
    if (::close(fd) != 0 || !written ||
        ::rename(temporary.constData(), QFile::encodeName(file).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    BackgroundSync::request(file);
    return true;
}

bool writeRaw(const QString& section, const QString& key, const QString& value, const QString& path,
              ConfigWrite mode) {
    const QString file = ResolveConfigPath(path);
    const QFileInfo info(file);
    if (info.exists() && (!info.isFile() || !info.isWritable())) return false;
    if (!QFileInfo(info.absolutePath()).isDir()) return false;
    WriteLock lock(file);
    if (!lock.locked()) return false;
    const std::optional<QByteArray> old = readAll(lock.fd());
    std::optional<IniFile> ini = parse(file, old);
    if (!ini) return false;
    if (ini->value(section, key) == value.trimmed()) return true;  // nothing to write
    if (!ini->setValue(section, key, value)) return false;
    const QByteArray bytes = ini->text().toUtf8();
    if (mode == ConfigWrite::Unsynced) {
        if (!(bytes.size() == old->size() && overwrite(lock.fd(), *old, bytes)) &&
            !replaceUnsynced(file, bytes))
            return false;
    } else {
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return false;
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (out.write(bytes) < 0 || !out.commit()) return false;
    }
    rememberWritten(file, bytes, *ini);
    ++generation();
    removeLeftovers(file);
    return true;
}

}  // namespace

quint64 ConfigGeneration() { return generation(); }

QString ResolveConfigPath(const QString& path) {
    if (path == kConfigFile || path == QLatin1String("Data/Config.ini")) return ConfigPath();
    return path;
}

QString ReadConfigString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& path) {
    bool found = false;
    QString value;
    if (!readRaw(section, key, path, &found, &value)) return QString();
    return found ? value : defaultValue;
}

QStringList ReadConfigStrings(const QString& section, const QStringList& keys,
                              const QString& defaultValue, const QString& path) {
    const std::optional<IniFile> ini = readIni(ResolveConfigPath(path));
    QStringList values;
    for (const QString& key : keys)
        values << (ini ? ini->value(section, key).value_or(defaultValue) : QString());
    return values;
}

int ReadConfigInteger(const QString& section, const QString& key, int defaultValue,
                      const QString& path) {
    bool found = false;
    QString value;
    if (!readRaw(section, key, path, &found, &value)) return -1;
    if (!found) return defaultValue;
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : defaultValue;
}

bool ReadConfigBool(const QString& section, const QString& key, bool defaultValue,
                    const QString& path) {
    bool found = false;
    QString value;
    if (!readRaw(section, key, path, &found, &value)) return false;
    if (!found) return defaultValue;
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? n != 0 : defaultValue;
}

bool WriteConfigString(const QString& section, const QString& key, const QString& value,
                       const QString& path, ConfigWrite mode) {
    return writeRaw(section, key, value, path, mode);
}

bool WriteConfigInteger(const QString& section, const QString& key, int value,
                        const QString& path) {
    return writeRaw(section, key, QString::number(value), path, ConfigWrite::Synced);
}

bool WriteConfigBool(const QString& section, const QString& key, bool value, const QString& path) {
    return writeRaw(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), path,
                    ConfigWrite::Synced);
}

Expected<bool> CheckConfigFile(const QString& path) {
    const QString file = ResolveConfigPath(path);
    const QFileInfo info(file);
    const QString shown = QDir::toNativeSeparators(file);
    if (!info.exists()) return true;
    if (info.isDir()) {
        return Expected<bool>::failure(
            QStringLiteral("配置文件 %1 是一个文件夹，不是文件。请删除或改名后重新运行。")
                .arg(shown));
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return Expected<bool>::failure(
            QStringLiteral("无法读取配置文件 %1（%2）。请检查文件的读写权限。")
                .arg(shown, f.errorString()));
    }
    const QByteArray bytes = f.readAll();
    const bool text = std::none_of(bytes.cbegin(), bytes.cend(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7f;
    });
    if (!text) {
        return Expected<bool>::failure(
            QStringLiteral("配置文件 %1 格式错误：它不是文本文件。请修正或删除该文件后重新运行。")
                .arg(shown));
    }
    return true;
}

}  // namespace data
