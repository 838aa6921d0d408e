#pragma once

#include <QString>
#include <QStringList>

#include "data/Expected.h"

// Workstation settings, one value per call. Every call reads the file anew, so what one
// window writes is what the next reader sees. A write changes only its own line (see
// IniFile); no reader ever sees part of a write. Writers of two instances take turns through
// a lock on the file that dies with its process. Failures are silent: each routine returns
// its failure value instead (empty text, -1, false).
namespace data {

// The name every caller passes; it resolves to Config.ini in the data folder.
inline const QString kConfigFile = QStringLiteral("Data\\Config.ini");

QString ResolveConfigPath(const QString& path);

QString ReadConfigString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& path = kConfigFile);
// Several values of one section from one reading of the file, in the order of `keys`; each
// as ReadConfigString would give it.
QStringList ReadConfigStrings(const QString& section, const QStringList& keys,
                              const QString& defaultValue, const QString& path = kConfigFile);
int ReadConfigInteger(const QString& section, const QString& key, int defaultValue,
                      const QString& path = kConfigFile);
bool ReadConfigBool(const QString& section, const QString& key, bool defaultValue,
                    const QString& path = kConfigFile);

// How a write reaches the disk. Synced replaces the file in one step and waits until the new
// file is on the disk. Unsynced, for a value whose loss in a power cut right after the write
// the caller can repair, waits for no disk: a text of the same length is rewritten in place
// (readers wait for the writer's lock), another one replaces the file in one step and is
// synced in the background. Either way a crash leaves the old or the new text, never a part.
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
