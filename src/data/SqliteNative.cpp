/*
 * Works with SQLite's C interface beneath an open Qt connection. NativeSqlite takes the sqlite3
 * pointer out of the driver's handle, and the caller then prepares and steps statements itself.
 * BindSqliteValue binds values as Qt's driver would, and SqliteError reports failures in Qt's
 * error form.
 */
#include "data/SqliteNative.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

namespace data {

// The handle's type name is checked before the cast, so a driver handle of any other type gives
// null instead of a wrong pointer.
sqlite3* NativeSqlite(const QSqlDatabase& db) {
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE")) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

namespace {

// Besides an unset variant, a variant holding a null text, byte array, date or time also counts as
// null and binds NULL, while a non-null empty text binds as text.
bool isNullValue(const QVariant& value) {
    if (value.isNull()) return true;
    switch (value.typeId()) {
        case QMetaType::QString:
            return static_cast<const QString*>(value.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(value.constData())->isNull();
        case QMetaType::QDateTime:
            return static_cast<const QDateTime*>(value.constData())->isNull();
        case QMetaType::QDate:
            return static_cast<const QDate*>(value.constData())->isNull();
        case QMetaType::QTime:
            return static_cast<const QTime*>(value.constData())->isNull();
        default:
            return false;
    }
}

// SQLITE_TRANSIENT makes SQLite copy the text, which is needed because these texts are temporaries
// gone before the step. The length is in bytes, two per UTF-16 unit.
int bindCopy(sqlite3_stmt* statement, int index, const QString& text) {
    return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)),
                               SQLITE_TRANSIENT);
}

}  // namespace

int BindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (isNullValue(value)) return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const auto* bytes = static_cast<const QByteArray*>(value.constData());
            // SQLITE_STATIC reads the bytes in place, so the variant must live until the statement
            // is stepped.
            return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()),
                                     SQLITE_STATIC);
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(statement, index, value.toInt());
        case QMetaType::Double:
            return sqlite3_bind_double(statement, index, value.toDouble());
        // UInt goes through the 64-bit call because values above INT_MAX do not fit
        // sqlite3_bind_int.
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(statement, index, value.toLongLong());
        case QMetaType::QDateTime:
            return bindCopy(statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
        case QMetaType::QTime:
            return bindCopy(statement, index, value.toTime().toString(u"hh:mm:ss.zzz"));
        case QMetaType::QString: {
            const auto* text = static_cast<const QString*>(value.constData());
            return sqlite3_bind_text16(statement, index, text->utf16(),
                                       int(text->size() * sizeof(QChar)), SQLITE_STATIC);
        }
        default:
            return bindCopy(statement, index, value.toString());
    }
}

// The extended result code becomes the error's native code, as a decimal number.
QSqlError SqliteError(sqlite3* handle) {
    const int code = sqlite3_extended_errcode(handle);
    return QSqlError(QStringLiteral("Unable to execute statement"),
                     QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                     QString::number(code));
}

}  // namespace data
