#include "data/ADOHelper.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include "data/DataPaths.h"
#include "data/Database.h"
#include "data/FailureReporter.h"
#include "data/IniHelper.h"

namespace data {
namespace {

const QString kSqlErrorClass = QStringLiteral("QSqlError");
const QString kConvertErrorClass = QStringLiteral("EConvertError");

bool isIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool bindAndExec(QSqlQuery& query, const QString& sql, const QVariantList& params) {
    // Statements without values run unprepared: PostgreSQL cannot prepare every statement.
    if (params.isEmpty()) return query.exec(sql);
    if (!query.prepare(sql)) return false;
    for (const QVariant& p : params) query.addBindValue(p);
    return query.exec();
}

}  // namespace

QString PasswordKey() {
    return ReadConfigString("Security", "PasswordKey", QStringLiteral("Tarnex2015Key"));
}

QString GetConnString(const QString& kind) {
    if (kind == kAccess) {
        const QString password =
            ReadConfigString("Security", "DatabasePassword", QStringLiteral("mub&rke"));
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + DatabasePath() +
               QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=\"") +
               password + QStringLiteral("\";");
    }
    const QString section = kind.toLower();
    const QString path = ConfigPath();
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() == QSettings::AccessError) {
        ReportFailure("GetConnString", "EIniFileException", "无法读取配置文件: " + path);
        return QString();
    }
    auto read = [&](const char* key) {
        const QVariant v = ini.value(section + "/" + key, QString());
        return v.typeId() == QMetaType::QStringList ? v.toStringList().join(',') : v.toString();
    };
    const QString host = read("DataSource");
    const QString database = read("Database");
    const QString user = read("UserID");
    const QString scrambled = read("Password");
    QString password;
    if (!scrambled.trimmed().isEmpty()) {
        password = DecryptString(scrambled, PasswordKey());
    }
    if (section == "mssql") {
        return "Provider= SQLOLEDB.1; PassWord = " + password +
               ";Persist Security Info = True; User ID = " + user +
               "; Initial Catalog = " + database + "; Data Source = " + host + ";";
    }
    if (section == "sybase_oledb") {
        return "Provider=Sybase.ASEOLEDBProvider;Data Source=" + host + ";Password=" + password +
               ";User ID=" + user + ";Connect Timeout=60;";
    }
    if (section == "sybase_odbc") {
        return "prodiver={Sybase ASE ODBC Driver};dsn=" + host + ";uid=" + user +
               ";pwd=" + password;
    }
    if (section == kPostgres) {
        const QString pgHost = ini.value(section + "/Host", "localhost").toString();
        const QString port = ini.value(section + "/Port", "5432").toString();
        return "host=" + pgHost + " port=" + port + " dbname=" + database + " user=" + user +
               " password=" + password;
    }
    return QString();
}

QString DecryptString(const QString& text, const QString& key) {
    auto fail = [](const QString& why) {
        ReportFailure("DecryptString", kConvertErrorClass, why);
        return QString();
    };
    if (text.size() < 3) return fail("'" + text + "' is not a valid scrambled text");
    if (key.isEmpty()) return fail("empty key");
    auto pairValue = [&](int pos1, bool* ok) {  // 1-based position of the pair's first char
        const int len = pos1 + 1 <= text.size() ? 2 : 1;
        return text.mid(pos1 - 1, len).toInt(ok, 16);
    };
    bool ok = false;
    int offset = pairValue(1, &ok);
    if (!ok) return fail("'" + text.left(2) + "' is not a valid hexadecimal value");
    int k = 0;
    int i = 3;
    QString out;
    do {
        const int v = pairValue(i, &ok);
        if (!ok) return fail("'" + text.mid(i - 1, 2) + "' is not a valid hexadecimal value");
        if (k < key.size())
            ++k;
        else
            k = 1;
        int t = v ^ key.at(k - 1).unicode();
        if (t > offset)
            t -= offset;
        else
            t += 255 - offset;
        out.append(QChar(t));
        offset = v;
        i += 2;
    } while (i < text.size());
    return out;
}

QString EncryptString(const QString& plain, const QString& key, unsigned char firstOffset) {
    if (key.isEmpty()) return QString();
    int offset = firstOffset;
    QString out = QString("%1").arg(offset, 2, 16, QChar('0')).toUpper();
    int k = 0;
    for (const QChar ch : plain) {
        const int c = ch.unicode();
        if (c <= 0 || c > 255) return QString();  // only Latin-1 passwords can be scrambled
        if (k < key.size())
            ++k;
        else
            k = 1;
        const int t0 = (c + offset <= 255) ? c + offset : c + offset - 255;
        const int v = t0 ^ key.at(k - 1).unicode();
        if (v > 255) return QString();
        out += QString("%1").arg(v, 2, 16, QChar('0')).toUpper();
        offset = v;
    }
    return out;
}

bool GetQuery(QSqlQuery& query, const QString& sql, const QVariantList& params,
              const QString& kind) {
    QString connError;
    QSqlDatabase db = Connection(kind, &connError);
    if (!db.isOpen()) {
        query = QSqlQuery();
        ReportFailure("GetQuery", kSqlErrorClass, connError);
        return false;
    }
    // The caller's forward-only choice survives the new query object: a scrollable query
    // caches every row it has passed.
    const bool forwardOnly = query.isForwardOnly();
    query = QSqlQuery(db);
    query.setForwardOnly(forwardOnly);
    if (!bindAndExec(query, sql, params)) {
        ReportFailure("GetQuery", kSqlErrorClass, query.lastError().text());
        query.finish();
        return false;
    }
    return true;
}

bool ExecSql(const QString& sql, const QVariantList& params, const QString& kind) {
    QString connError;
    QSqlDatabase db = Connection(kind, &connError);
    if (!db.isOpen()) {
        ReportFailure("ExecSql", kSqlErrorClass, connError);
        return false;
    }
    QSqlQuery query(db);
    if (!bindAndExec(query, sql, params)) {
        ReportFailure("ExecSql", kSqlErrorClass, query.lastError().text());
        return false;
    }
    return query.numRowsAffected() > 0;
}

bool Exists(const QString& table, const QString& column, const QString& value, bool ignoreCase,
            const QString& kind) {
    if (!isIdentifier(table) || !isIdentifier(column)) {
        ReportFailure("Exists", kSqlErrorClass, "invalid name: " + table + "." + column);
        return false;
    }
    const QString sql =
        ignoreCase ? " select 1 from " + table + " where lower(" + column + ") = lower(?) limit 1"
                   : " select 1 from " + table + " where " + column + " = ? limit 1";
    QString connError;
    QSqlDatabase db = Connection(kind, &connError);
    if (!db.isOpen()) {
        ReportFailure("Exists", kSqlErrorClass, connError);
        return false;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!bindAndExec(query, sql, {value})) {
        ReportFailure("Exists", kSqlErrorClass, query.lastError().text());
        return false;
    }
    return query.next();
}

QStringList GetColumnList(const QString& sql, const QVariantList& params, const QString& kind) {
    QStringList list;
    QSqlQuery query;
    if (!GetQuery(query, sql, params, kind)) return list;
    while (query.next()) list << query.value(0).toString();
    return list;
}

int RecordCount(QSqlQuery& query) {
    if (!query.isActive() || !query.isSelect()) return 0;
    if (query.driver()->hasFeature(QSqlDriver::QuerySize) && query.size() >= 0) return query.size();
    int count = 0;
    if (query.last()) count = query.at() + 1;
    query.seek(QSql::BeforeFirstRow);
    return count;
}

Transaction::Transaction(const QString& kind) : kind_(kind) {
    QSqlDatabase db = Connection(kind_);
    active_ = db.isOpen() && db.transaction();
    if (!active_ && db.isOpen()) {
        ReportFailure("Transaction", kSqlErrorClass, db.lastError().text());
    }
}

Transaction::~Transaction() {
    if (active_) Connection(kind_).rollback();
}

bool Transaction::commit() {
    if (!active_) return false;
    QSqlDatabase db = Connection(kind_);
    active_ = false;
    if (db.commit()) return true;
    ReportFailure("Transaction", kSqlErrorClass, db.lastError().text());
    db.rollback();
    return false;
}

}  // namespace data
