#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "data/RowTable.h"

// All SQL on tb_Customer. Values are bound, never spliced, so apostrophes and
// quotes are stored as typed; callers pass plain (unquoted) texts.
namespace masterdata {

struct Customer {
    qint64 id = 0;
    QString code;      // 助记码, may be empty
    QString name;      // 客户名称
    QString realName;  // 联系人
    QString phone;     // 客户电话
    QString address;   // 送货地址
};

// Whether a customer with this name exists, letter case ignored.
bool CustomerExists(const QString& name);

// Inserts one customer; true when a row was inserted.
bool InsertCustomer(const QString& code, const QString& name, const QString& realName,
                    const QString& phone, const QString& address);

// Changes all five fields of the customer `id`; false when no row changed.
bool UpdateCustomer(qint64 id, const Customer& c);

// Deletes the customer `id`; false when no row was deleted.
bool DeleteCustomer(qint64 id);

// The maintenance list in windows, for a paged grid: how many rows there are with the highest
// key, and the rows of one window (keys up to `topId` and below `below`, newest first,
// `offset` skipped). Same columns as CustomerList.
bool CustomerListSize(int* rows, qint64* topId);
data::RowTable CustomerListWindow(qint64 topId, qint64 below, int offset, int limit, bool* ok);

// The maintenance list, newest first. Columns: Code, CustomerName,
// CustomerRealName, CustomerPhone, CustomerAddress (the key is the row id).
data::RowTable CustomerList(bool* ok = nullptr);

// Customer names in the order they were added (the choice lists of the editor and the
// statistics), in steps: key and name of at most `limit` customers with keys above `afterId`.
QList<std::pair<qint64, QString>> CustomerNamesAfter(qint64 afterId, int limit, bool* ok = nullptr);

// The editor's quick search: customers whose code or name equals `text`
// (blanks around either ignored, letter case ignored), at most `limit` of them;
// none for an empty text. The editor fills the
// customer fields only when exactly one comes back, so the default limit of 2
// is enough to tell.
QList<Customer> FindCustomers(const QString& text, int limit = 2);

}  // namespace masterdata
