#pragma once

#include <QString>

#include "data/Expected.h"

// Workstation settings, one value per call. Every call reads the file anew, so what one
// window writes is what the next reader sees. A write changes only its own line (see
// IniFile) and replaces the file atomically; writers of two instances take turns through a
// lock on the file that dies with its process. Failures are silent: each routine returns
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

// How a write reaches the disk. Both replace the file in one step (a reader sees the old or the
// new file, never a part). Synced waits until the new file is on the disk; Unsynced returns at
// once and has it synced in the background, for a value whose loss in a power cut right after
// the write the caller can repair.
enum class ConfigWrite { Synced, Unsynced };

bool WriteConfigString(const QString& section, const QString& key, const QString& value,
                       const QString& path = kConfigFile, ConfigWrite mode = ConfigWrite::Synced);
bool WriteConfigInteger(const QString& section, const QString& key, int value,
                        const QString& path = kConfigFile);
bool WriteConfigBool(const QString& section, const QString& key, bool value,
                     const QString& path = kConfigFile);

// Counts the successful writes of this run, so that a value derived from the settings can
// be kept until the next write.
quint64 ConfigGeneration();

// Whether Config.ini can serve as the settings file: missing (it is created on the first
// write) or a readable text file. The failure names the file and says what is wrong.
Expected<bool> CheckConfigFile(const QString& path = kConfigFile);

}  // namespace data
