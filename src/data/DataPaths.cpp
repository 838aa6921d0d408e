#include "data/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace data {
namespace {
QString& currentDir() {
    static QString dir;
    return dir;
}
}  // namespace

QString ResolveDataDir(const QString& explicitDir) {
    // An explicit folder wins over everything else, then the environment variable; both are made
    // absolute.
    if (!explicitDir.isEmpty()) return QDir(explicitDir).absolutePath();
    const QString env = qEnvironmentVariable("TARNEX_DATA_DIR");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    // applicationDirPath needs an application object, so before one exists the portable "Data"
    // folder is not looked for.
    if (QCoreApplication::instance()) {
        const QString portable = QCoreApplication::applicationDirPath() + "/Data";
        if (QDir(portable).exists()) return portable;
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Data";
}

void SetDataDir(const QString& dir) { currentDir() = QDir(dir).absolutePath(); }

QString DataDir() { return currentDir(); }

QString DatabasePath() { return DataFilePath("Data.db"); }
QString ConfigPath() { return DataFilePath("Config.ini"); }
QString TemplateDir() { return DataFilePath("Template"); }
// Every path is plain concatenation onto the folder set by SetDataDir, so that call must come
// before any path is built.
QString DataFilePath(const QString& fileName) { return currentDir() + "/" + fileName; }

}  // namespace data
