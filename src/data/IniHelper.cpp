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
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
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

// The whole file as text; none when it cannot be read (a folder, no permission). A missing
// file reads as empty.
std::optional<QString> readText(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return QString();
    if (!info.isFile()) return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

bool readRaw(const QString& section, const QString& key, const QString& path, bool* found,
             QString* value) {
    const std::optional<QString> text = readText(ResolveConfigPath(path));
    if (!text) return false;
    const std::optional<QString> v = IniFile(*text).value(section, key);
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

// Temporary files of writes that were cut off (a crash between writing and renaming).
void removeLeftovers(const QString& file) {
    const QFileInfo info(file);
    const QDir dir = info.dir();
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo& f : dir.entryInfoList({info.fileName() + ".??????"}, QDir::Files)) {
        if (f.lastModified() < old) QFile::remove(f.filePath());
    }
}

// After a replace that nobody waited for: the new file and its folder entry are synced by a
// thread of their own, so a power cut soon after cannot leave an empty settings file. The
// thread touches nothing but the two names it was given.
void syncSoon(const QString& file) {
    std::string name = QFile::encodeName(file).toStdString();
    std::string folder = QFile::encodeName(QFileInfo(file).absolutePath()).toStdString();
    std::thread([name = std::move(name), folder = std::move(folder)] {
        int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }).detach();
}

// The new text under a temporary name beside the file, then renamed over it.
bool replaceUnsynced(const QString& file, const QByteArray& bytes) {
    QTemporaryFile out(file + QStringLiteral(".XXXXXX"));
    out.setAutoRemove(false);
    if (!out.open()) return false;
    const QString temporary = out.fileName();
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    out.close();
    if (!written || ::rename(QFile::encodeName(temporary).constData(),
                             QFile::encodeName(file).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    syncSoon(file);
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
    const std::optional<QString> text = readText(file);
    if (!text) return false;
    IniFile ini(*text);
    if (ini.value(section, key) == value.trimmed()) return true;  // nothing to write
    if (!ini.setValue(section, key, value)) return false;
    const QByteArray bytes = ini.text().toUtf8();
    if (mode == ConfigWrite::Unsynced) {
        if (!replaceUnsynced(file, bytes)) return false;
    } else {
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return false;
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (out.write(bytes) < 0 || !out.commit()) return false;
    }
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
