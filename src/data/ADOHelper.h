#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// The one door to the database. Every outside value is bound as a parameter ('?'); the
// SQL text itself only ever comes from the program. Failures are reported through
// ReportFailure() with the routine's name and then answered with the failure value.
namespace data {

// The program's own sentence for a database failure, followed by the driver's text.
QString DescribeSqlError(const QSqlError& error);

// Connection description for a database kind; empty for an unknown kind.
QString GetConnString(const QString& kind);

// Turns a scrambled text of hexadecimal pairs back into the password; empty on failure.
QString DecryptString(const QString& scrambled, const QString& key);
// The inverse, for administrators who write the server password into Config.ini.
QString EncryptString(const QString& plain, const QString& key, unsigned char firstOffset = 0x5A);

// The unscrambling key ([Security] PasswordKey, default of 13 characters).
QString PasswordKey();

// Prepares `query` on the kind's connection, binds `params` and runs it. On failure the
// query is left inactive and false is returned.
bool GetQuery(QSqlQuery& query, const QString& sql, const QVariantList& params = {},
              const QString& kind = {});

// Runs a command; true when it affected at least one row.
bool ExecSql(const QString& sql, const QVariantList& params = {}, const QString& kind = {});
inline bool InsertRecord(const QString& sql, const QVariantList& params = {},
                         const QString& kind = {}) {
    return ExecSql(sql, params, kind);
}
inline bool UpdateRecord(const QString& sql, const QVariantList& params = {},
                         const QString& kind = {}) {
    return ExecSql(sql, params, kind);
}
inline bool DeleteRecord(const QString& sql, const QVariantList& params = {},
                         const QString& kind = {}) {
    return ExecSql(sql, params, kind);
}

// Whether a row of `table` holds `value` in `column` (letter case ignored on request).
// Table and column are names from the program and must be plain identifiers.
bool Exists(const QString& table, const QString& column, const QString& value, bool ignoreCase,
            const QString& kind = {});

// First column of every row as text, in row order; empty on failure.
QStringList GetColumnList(const QString& sql, const QVariantList& params = {},
                          const QString& kind = {});

// Number of rows of an active, scrollable query; leaves it before the first row.
int RecordCount(QSqlQuery& query);

// A statement that runs often (the lines of a note), prepared once on the connection and
// kept until the connection is closed or reopened; failures are reported as by ExecSql.
// On the embedded database it is prepared and bound through SQLite's own interface, with
// the values stored exactly as Qt's driver stores them; elsewhere through QSqlQuery.
class PreparedStatement {
public:
    explicit PreparedStatement(QString sql, QString kind = {});
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Binds `params` and runs the statement; true when it affected at least one row.
    bool exec(const QVariantList& params);
    // Binds `params` and runs a query; true when it returned a row. `ok` (when given) tells
    // whether it ran at all.
    bool hasRow(const QVariantList& params, bool* ok = nullptr);
    // Lets go of the prepared form (before its connection is closed).
    void release();

private:
    enum class Outcome { Failed, Done, Row };
    Outcome run(const QVariantList& params);
    Outcome runNative(sqlite3* handle, const QVariantList& params);

    QString sql_, kind_;
    QSqlQuery* query_ = nullptr;
    sqlite3_stmt* native_ = nullptr;
    quint64 opening_ = 0;
    QString connection_;
};

// Lets go of every prepared statement; the connections close next.
void ReleasePreparedStatements();

// Groups statements: everything between construction and commit() is stored whole or not
// at all. Destroying an uncommitted transaction rolls it back.
class Transaction {
public:
    explicit Transaction(const QString& kind = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return active_; }
    bool commit();

private:
    bool finish(bool commit);
    QString kind_;
    bool active_ = false;
};

}  // namespace data
