/*
 * Holds the prepared statements of one import batch on the database connection. The constructor
 * prepares a case-insensitive name test and an insert for either tb_Customer or tb_Product. When
 * the connection is closed or either statement fails to prepare, `prepared_` stays false and every
 * exists or insert call returns false. Around each insert, savepoint and releaseSavepoint wrap the
 * row on PostgreSQL only. Every failure is passed to data::ReportFailure under the routine name of
 * the matching single-row call.
 */
#include "masterdata/ImportStore.h"

#include <QSqlError>

#include "data/Database.h"
#include "data/FailureReporter.h"

namespace masterdata {

ImportStatements::ImportStatements(bool customers)
    : customers_(customers), usePostgres_(data::IsPostgres()) {
    QString error;
    QSqlDatabase db = data::Connection({}, &error);
    // With no open connection nothing is prepared, so each row's insert fails and is counted as
    // failed.
    if (!db.isOpen()) {
        data::ReportFailure(customers ? "InsertCustomer" : "InsertProduct", "QSqlError", error);
        return;
    }
    exists_ = QSqlQuery(db);
    insert_ = QSqlQuery(db);
    savepoint_ = QSqlQuery(db);
    release_ = QSqlQuery(db);
    rollback_ = QSqlQuery(db);
    exists_.setForwardOnly(true);
    // The && short-circuits: the insert is not prepared when the test fails, and both must succeed
    // for `prepared_` to be true.
    prepared_ =
        customers
            ? prepare(exists_,
                      " select 1 from tb_Customer where lower(CustomerName) = lower(?) limit 1",
                      "CustomerExists") &&
                  prepare(insert_,
                          " insert into tb_Customer (Code, CustomerName, CustomerRealName,"
                          " CustomerPhone, CustomerAddress) values (?, ?, ?, ?, ?)",
                          "InsertCustomer")
            : prepare(exists_, " select 1 from tb_Product where lower(Name) = lower(?) limit 1",
                      "ProductExists") &&
                  prepare(insert_,
                          " insert into tb_Product(Code, Name, Unit, Price, Remark)"
                          " values(?, ?, ?, ?, ?)",
                          "InsertProduct");
}

bool ImportStatements::prepare(QSqlQuery& query, const QString& sql, const char* routine) {
    if (query.prepare(sql)) return true;
    data::ReportFailure(routine, "QSqlError", query.lastError().text());
    return false;
}

bool ImportStatements::exists(const QString& name) {
    if (!prepared_) return false;
    exists_.bindValue(0, name);
    // A failed test is reported and reads as "not found", so the caller goes on to try the insert.
    if (!exists_.exec()) {
        data::ReportFailure(customers_ ? "CustomerExists" : "ProductExists", "QSqlError",
                            exists_.lastError().text());
        return false;
    }
    const bool found = exists_.next();
    // The result is released before the next row binds new values and runs the same statement
    // again.
    exists_.finish();
    return found;
}

bool ImportStatements::insert(const QString& code, const QString& name, const QString& third,
                              const QVariant& fourth, const QString& fifth) {
    if (!prepared_) return false;
    insert_.bindValue(0, code);
    insert_.bindValue(1, name);
    insert_.bindValue(2, third);
    insert_.bindValue(3, fourth);
    insert_.bindValue(4, fifth);
    if (!insert_.exec()) {
        data::ReportFailure(customers_ ? "InsertCustomer" : "InsertProduct", "QSqlError",
                            insert_.lastError().text());
        return false;
    }
    // Only a reported affected row counts as stored; an insert that runs but affects no row
    // returns false.
    const bool stored = insert_.numRowsAffected() > 0;
    insert_.finish();
    return stored;
}

void ImportStatements::savepoint() {
    // The same savepoint name is reused for every row, because each one is released or rolled back
    // before the next row starts.
    if (usePostgres_) savepoint_.exec(QStringLiteral("SAVEPOINT import_row"));
}

void ImportStatements::releaseSavepoint(bool keep) {
    if (!usePostgres_) return;
    // Releasing keeps the row. Rolling back undoes the failed insert and lets the rest of the
    // transaction go on.
    if (keep)
        release_.exec(QStringLiteral("RELEASE SAVEPOINT import_row"));
    else
        rollback_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT import_row"));
}

}  // namespace masterdata
