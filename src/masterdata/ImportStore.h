#pragma once

#include <QSqlQuery>
#include <QString>

// The statements of a batch import, prepared once and run for every row: the same tests and
// inserts as CustomerExists/InsertCustomer and ProductExists/InsertProduct, without preparing
// them anew for each of many thousand rows.
namespace masterdata {

class ImportStatements {
public:
    // `customers` chooses tb_Customer, else tb_Product. Failures go to the data layer's
    // failure report under the routine names of the single-row forms.
    explicit ImportStatements(bool customers);

    // Whether a row with this name is stored, letter case ignored.
    bool exists(const QString& name);
    // Inserts code, name, the third and fourth value and the fifth (for products the fourth
    // is the price, already a number); true when a row was stored.
    bool insert(const QString& code, const QString& name, const QString& third,
                const QVariant& fourth, const QString& fifth);

    // PostgreSQL abandons a transaction after a failed statement; a savepoint around each
    // insert keeps a failure to its row. No-ops on SQLite, which undoes only the statement.
    void savepoint();
    void releaseSavepoint(bool keep);

private:
    bool prepare(QSqlQuery& query, const QString& sql, const char* routine);

    bool customers_;
    bool usePostgres_;
    QSqlQuery exists_;
    QSqlQuery insert_;
    QSqlQuery savepoint_;
    QSqlQuery release_;
    QSqlQuery rollback_;
    bool prepared_ = false;
};

}  // namespace masterdata
