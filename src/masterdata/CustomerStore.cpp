/*
 * Reads and writes tb_Customer through the data layer's helpers, passing every value as a bound
 * parameter. The single-row calls insert, update, delete and test for a name. The rest read the
 * table in different shapes: the whole maintenance list, a page of it, an exact-match quick
 * search, and an ascending key/name walk for choice lists. Paging takes two calls in order:
 * CustomerListSize fixes the row count and the highest ID, and then CustomerListWindow reads pages
 * bounded by that ID.
 */
#include "masterdata/CustomerStore.h"

#include <QSqlQuery>

#include "data/ADOHelper.h"

namespace masterdata {

bool CustomerExists(const QString& name) {
    return data::Exists("tb_Customer", "CustomerName", name, true);
}

bool InsertCustomer(const QString& code, const QString& name, const QString& realName,
                    const QString& phone, const QString& address) {
    return data::InsertRecord(
        " insert into tb_Customer (Code, CustomerName, "
        "CustomerRealName, CustomerPhone,"
        " CustomerAddress) values (?, ?, ?, ?, ?)",
        {code, name, realName, phone, address});
}

// The row is chosen by the `id` argument, which is bound last to match the final placeholder;
// `c.id` is not read.
bool UpdateCustomer(qint64 id, const Customer& c) {
    return data::UpdateRecord(
        " update tb_Customer set Code = ?, CustomerName = ?, CustomerRealName = "
        "?,"
        " CustomerPhone = ?, CustomerAddress = ? where ID = ?",
        {c.code, c.name, c.realName, c.phone, c.address, id});
}

bool DeleteCustomer(qint64 id) {
    return data::DeleteRecord(" delete from tb_Customer where ID = ?", {id});
}

data::RowTable CustomerList(bool* ok) {
    return data::LoadRows(
        " select ID, Code, CustomerName, CustomerRealName, "
        "CustomerPhone, CustomerAddress"
        " from tb_Customer order by ID desc",
        {}, 5, ok);
}

// Keyset paging: the caller passes the last ID it received to get the next step. For example,
// afterId 0 with limit 2000 returns IDs in ascending order, and the next call starts after the
// 2000th of them. A result shorter than `limit` means the end has been reached.
QList<std::pair<qint64, QString>> CustomerNamesAfter(qint64 afterId, int limit, bool* ok) {
    QList<std::pair<qint64, QString>> names;
    QSqlQuery q;
    // The rows are read once and in order, so no backward scrolling is needed.
    q.setForwardOnly(true);
    const bool ran = data::GetQuery(
        q, " select ID, CustomerName from tb_Customer where ID > ? order by ID limit ? ",
        {afterId, limit});
    // `ok` reports only whether the query ran, so an empty list with `ok` true means there are no
    // further customers.
    if (ok) *ok = ran;
    while (ran && q.next()) names.append({q.value(0).toLongLong(), q.value(1).toString()});
    return names;
}

QList<Customer> FindCustomers(const QString& text, int limit) {
    QList<Customer> out;
    const QString t = text.trimmed();
    if (t.isEmpty()) return out;  // an empty code would match every customer without one
    QSqlQuery q;
    if (!data::GetQuery(
            q,
            " select ID, Code, CustomerName, CustomerRealName, CustomerPhone,"
            " CustomerAddress from tb_Customer"
            // Stored texts may carry blanks around them (imported or
            // older rows); the indexes are on the trimmed forms.
            " where lower(trim(Code)) = lower(?) or lower(trim(CustomerName)) = lower(?)"
            " order by ID desc limit ?",
            {t, t, limit}))
        return out;
    // Fields are filled in the column order of the select, with ID first.
    while (q.next()) {
        out << Customer{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(),   q.value(4).toString(), q.value(5).toString()};
    }
    return out;
}

// Both pointers must be valid. If the second query fails, `*rows` has already been written even
// though false is returned.
bool CustomerListSize(int* rows, qint64* topId) {
    // Two statements: count(*) alone is answered from the smallest index.
    QSqlQuery q;
    if (!data::GetQuery(q, " select count(*) from tb_Customer ") || !q.next()) return false;
    *rows = q.value(0).toInt();
    if (!data::GetQuery(q, " select max(ID) from tb_Customer ") || !q.next()) return false;
    *topId = q.value(0).toLongLong();
    return true;
}

// Rows with IDs above `topId` (added after CustomerListSize) are left out, so pages do not shift
// while the grid is open. For example, topId 1000, below 1001, offset 50 and limit 50 return the
// 51st to 100th rows with ID ≤ 1000, newest first.
data::RowTable CustomerListWindow(qint64 topId, qint64 below, int offset, int limit, bool* ok) {
    return data::LoadRows(
        " select ID, Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress from "
        "tb_Customer where ID <= ? and ID < ? "
        " order by ID desc limit ? offset ? ",
        {topId, below, limit, offset}, 5, ok);
}

}  // namespace masterdata
