#pragma once

#include <QString>

// Workstation settings, one value per call. Every call opens the file anew, so what one
// window writes is what the next reader sees. Failures are silent: each routine returns
// its failure value instead (empty text, -1, false).
namespace data {

// The name every caller passes; it resolves to Config.ini in the data folder.
inline const QString kConfigFile = QStringLiteral("Data\\Config.ini");

QString ResolveConfigPath(const QString& path);

QString ReadConfigString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& path = kConfigFile);
int ReadConfigInteger(const QString& section, const QString& key, int defaultValue,
                      const QString& path = kConfigFile);
bool ReadConfigBool(const QString& section, const QString& key, bool defaultValue,
                    const QString& path = kConfigFile);

bool WriteConfigString(const QString& section, const QString& key, const QString& value,
                       const QString& path = kConfigFile);
bool WriteConfigInteger(const QString& section, const QString& key, int value,
                        const QString& path = kConfigFile);
bool WriteConfigBool(const QString& section, const QString& key, bool value,
                     const QString& path = kConfigFile);

// True when the file is missing or every line is blank, a comment, a [section] or a
// key=value pair. Used before provisioning writes into a file that a user may have mangled.
bool IsWellFormedIni(const QString& path, QString* firstBadLine = nullptr);

}  // namespace data
