#include "data/IniHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "data/DataPaths.h"

namespace data {
namespace {

QString settingsKey(const QString& section, const QString& key) { return section + "/" + key; }

// A value holding commas comes back from QSettings as a list; the profile functions
// return the raw text, so join it again.
QString variantText(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
    return v.toString();
}

// Reads one raw value. Returns false when the file cannot be read at all.
bool readRaw(const QString& section, const QString& key, const QString& path, bool* found,
             QString* value) {
    const QString file = ResolveConfigPath(path);
    QFileInfo info(file);
    if (info.exists() && (!info.isFile() || !info.isReadable())) return false;
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) return false;
    const QString k = settingsKey(section, key);
    *found = settings.contains(k);
    if (*found) *value = variantText(settings.value(k));
    return true;
}

bool writeRaw(const QString& section, const QString& key, const QString& value,
              const QString& path) {
    const QString file = ResolveConfigPath(path);
    QFileInfo info(file);
    if (info.exists() && !info.isWritable()) return false;
    if (!QFileInfo(info.absolutePath()).isDir()) return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(settingsKey(section, key), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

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
                       const QString& path) {
    return writeRaw(section, key, value, path);
}

bool WriteConfigInteger(const QString& section, const QString& key, int value,
                        const QString& path) {
    return writeRaw(section, key, QString::number(value), path);
}

bool WriteConfigBool(const QString& section, const QString& key, bool value, const QString& path) {
    return writeRaw(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), path);
}

bool IsWellFormedIni(const QString& path, QString* firstBadLine) {
    QFile file(ResolveConfigPath(path));
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0')) {
        if (firstBadLine) *firstBadLine = QStringLiteral("(binary content)");
        return false;
    }
    const QStringList lines = QString::fromUtf8(bytes).split('\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']') && line.size() > 2) continue;
        const int eq = line.indexOf('=');
        if (eq > 0) continue;
        if (firstBadLine) *firstBadLine = line.left(80);
        return false;
    }
    return true;
}

}  // namespace data
