#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/IniHelper.h"

namespace data {
namespace {

QString connectionName(const QString& kind) {
    return QStringLiteral("tarnex:") + kind + QStringLiteral(":") + DataDir();
}

QString& openNames() {
    static QString names;  // '\n'-separated list of the names we opened
    return names;
}

bool openPostgres(QSqlDatabase& db, QString* error) {
    const QString section = kPostgres;
    db.setHostName(ReadConfigString(section, "Host", "localhost"));
    db.setPort(ReadConfigInteger(section, "Port", 5432));
    db.setDatabaseName(ReadConfigString(section, "Database", "tarnex"));
    db.setUserName(ReadConfigString(section, "UserID", ""));
    const QString scrambled = ReadConfigString(section, "Password", "");
    if (!scrambled.trimmed().isEmpty()) {
        db.setPassword(DecryptString(scrambled, PasswordKey()));
    }
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    return true;
}

}  // namespace

QString CurrentKind() {
    const QString kind = ReadConfigString("Main", "DatabaseKind", kAccess).trimmed().toLower();
    return kind.isEmpty() ? kAccess : kind;
}

bool IsPostgres(const QString& kind) {
    return (kind.isEmpty() ? CurrentKind() : kind.toLower()) == kPostgres;
}

QSqlDatabase Connection(const QString& requestedKind, QString* error) {
    const QString kind = requestedKind.isEmpty() ? CurrentKind() : requestedKind.toLower();
    const QString name = connectionName(kind);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) return db;
        if (db.open()) return db;
        if (error) *error = db.lastError().text();
        return db;
    }
    QSqlDatabase db;
    if (kind == kAccess) {
        db = QSqlDatabase::addDatabase("QSQLITE", name);
        // Never let the driver create an empty file where the user's database should be;
        // provisioning creates it on purpose.
        db.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000");
        db.setDatabaseName(QUrl::fromLocalFile(DatabasePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=rw"));
        if (!db.open()) {
            if (error) *error = db.lastError().text();
        }
    } else if (kind == kPostgres) {
        db = QSqlDatabase::addDatabase("QPSQL", name);
        openPostgres(db, error);
    } else {
        db = QSqlDatabase::addDatabase("QODBC", name);
        db.setDatabaseName(GetConnString(kind));
        if (!db.open() && error) *error = db.lastError().text();
    }
    openNames() += name + '\n';
    return db;
}

void CloseConnections() {
    const QStringList names = openNames().split('\n', Qt::SkipEmptyParts);
    openNames().clear();
    for (const QString& name : names) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid()) db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QVariant DateTimeParam(const QDateTime& when, const QString& kind) {
    if (IsPostgres(kind)) return when;
    return when.toString(kDateTimeFormat);
}

QDateTime ToDateTime(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDateTime) return stored.toDateTime();
    const QString text = stored.toString();
    QDateTime dt = QDateTime::fromString(text, kDateTimeFormat);
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    return dt;
}

}  // namespace data
