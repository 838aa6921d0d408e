/*
 * Prepares a data folder in a fixed order: the folder with owner-only rights, its selection, a
 * check of Config.ini, the SQLite file for the access kind, the schema, the three delivery-number
 * keys, then the shipped templates and workbooks. Each step adds only what is missing, and a
 * failure stops the remaining steps with a message naming the path. ReadOnlyDataReason separately
 * checks whether the local database file and the data folder can be written.
 */
#include "data/Provisioning.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/IniHelper.h"
#include "data/Schema.h"

namespace data {
namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates an empty SQLite file; the regular connection refuses to create one so that a
// missing database is never silently replaced by an empty one.
bool createEmptyDatabase(const QString& path, QString* error) {
    // A connection name of its own keeps this connection apart from the regular ones, and the
    // inner block drops the handle before removeDatabase, as Qt requires.
    const QString name = QStringLiteral("tarnex:create");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        ok = db.open();
        // The error text is just the path; the caller adds what went wrong.
        if (!ok) *error = path;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The business's data is for the owner of the folder only.
    QFile::setPermissions(path, kOwnerOnlyFile);
    // Success needs both a successful open and the file actually present on disk.
    return ok && QFileInfo::exists(path);
}

// Copies each shipped file of a resource folder that the data folder lacks.
void copyMissing(const QString& resourceDir, const QString& targetDir) {
    QDirIterator it(resourceDir, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString target = targetDir + "/" + it.fileName();
        // Existing files are never overwritten, so a template the user has changed is kept.
        if (QFileInfo::exists(target)) continue;
        // Only a copy that succeeded gets owner-only rights; a failed copy is skipped without a
        // report.
        if (QFile::copy(it.filePath(), target)) QFile::setPermissions(target, kOwnerOnlyFile);
    }
}

}  // namespace

Expected<bool> ProvisionDataDir(const QString& dir) {
    using R = Expected<bool>;
    // Checked before mkpath, so rights are narrowed only for a folder this call creates, and an
    // existing folder keeps its own.
    const bool created = !QFileInfo::exists(dir);
    if (!QDir().mkpath(dir)) return R::failure(QStringLiteral("无法创建数据目录：") + dir);
    if (created) {
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    SetDataDir(dir);

    const Expected<bool> config = CheckConfigFile(ConfigPath());
    if (!config) return R::failure(config.error());

    const QString kind = CurrentKind();
    // Only the access kind gets an empty file here, and an existing database is never recreated.
    if (kind == kAccess && !QFileInfo::exists(DatabasePath())) {
        QString error;
        if (!createEmptyDatabase(DatabasePath(), &error)) {
            return R::failure(QStringLiteral("无法创建数据库文件：") + error);
        }
    }
    const Expected<int> schema = EnsureSchema(kind);
    if (!schema) {
        CloseConnections();
        return R::failure(QDir::toNativeSeparators(DatabasePath()) + QStringLiteral("：") +
                          schema.error());
    }

    // The numbering needs all three keys present and well-formed.
    const struct {
        const char* key;
        const char* value;
    } numberKeys[] = {
        {"DeliveryNOPreCustom", ""}, {"DeliveryNOPreDate", "0"}, {"DeliveryNOBeginNum", "0000001"}};
    for (const auto& k : numberKeys) {
        // CheckConfigFile above refuses a file with control bytes, so a value read from the file
        // can never equal this marker. That tells a missing key apart from one set to empty, as
        // DeliveryNOPreCustom is by default. A file that cannot be read gives empty text, not the
        // marker, so nothing is written then.
        const QString marker = QStringLiteral("\x01missing");
        if (ReadConfigString("Main", k.key, marker) == marker) {
            if (!WriteConfigString("Main", k.key, QString::fromLatin1(k.value))) {
                return R::failure(QStringLiteral("无法写入配置文件：") + ConfigPath());
            }
        }
    }

    if (!QDir().mkpath(TemplateDir())) {
        return R::failure(QStringLiteral("无法创建模板目录：") + TemplateDir());
    }
    copyMissing(QStringLiteral(":/shipped/templates"), TemplateDir());
    copyMissing(QStringLiteral(":/shipped/workbooks"), DataDir());
    return true;
}

QString ReadOnlyDataReason() {
    // A PostgreSQL connection has no local file or folder to check.
    if (IsPostgres()) return QString();
    const QFileInfo database(DatabasePath());
    const QFileInfo folder(DataDir());
    // A database file that does not exist yet is not reported here.
    if (database.exists() && !database.isWritable()) {
        return QStringLiteral("数据库文件 %1 是只读的（没有写权限）")
            .arg(QDir::toNativeSeparators(database.filePath()));
    }
    // SQLite writes its log beside the database.
    if (!folder.isWritable()) {
        return QStringLiteral("数据目录 %1 是只读的（没有写权限）")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    }
    return QString();
}

}  // namespace data
