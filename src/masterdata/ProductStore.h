#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "data/RowTable.h"

// All SQL on tb_Product. Values are bound; callers pass plain texts.
namespace masterdata {

struct Product {
    qint64 id = 0;
    QString code;
    QString name;
    QString unit;  // free text, stored as typed (blanks included)
    double price = 0;
    QString remark;
};

// A price text as the database may take it: optional "-", digits with at most
// one ".", at least one digit; blanks around it are ignored. Anything else (a
// lone "-" or ".", pasted letters) gives no value.
std::optional<double> ParsePrice(const QString& text);

// Whether a product with this name exists, letter case ignored.
bool ProductExists(const QString& name);

// Inserts one product; true when a row was inserted. A price text that
// ParsePrice refuses is reported by the data layer ("InsertProduct") and
// nothing is written.
bool InsertProduct(const QString& code, const QString& name, const QString& unit,
                   const QString& price, const QString& remark);

// Changes all fields of the product `p.id`; false when no row changed.
bool UpdateProduct(const Product& p);

// Deletes the product `id`; false when no row was deleted.
bool DeleteProduct(qint64 id);

// The maintenance list in windows, for a paged grid: how many rows there are with the highest
// key, and the rows of one window (keys up to `topId` and below `below`, newest first,
// `offset` skipped). Same columns as ProductList.
bool ProductListSize(int* rows, qint64* topId);
data::RowTable ProductListWindow(qint64 topId, qint64 below, int offset, int limit, bool* ok);

// The maintenance list, newest first. Columns: Code, Name, Unit, Price, Remark.
data::RowTable ProductList(bool* ok = nullptr);

// The editor's picker: products whose code or name contains `text` (trimmed,
// letter case ignored, taken literally: % and _ are no wildcards), newest first
// (ID desc), at most `limit` rows. An empty text lists the newest products.
// Answered from ProductSearchIndex, which follows changes of other connections too.
QList<Product> SearchProducts(const QString& text, int limit);

// The products with these keys, in the order of `ids`; keys without a row are skipped.
QList<Product> ProductsByIds(const QList<qint64>& ids);

// --- for ProductSearchIndex ---

// What tells whether tb_Product changed since it was last read.
struct ProductTableStamp {
    bool ok = false;
    QString source;          // the database and connection it was read on
    qint64 dataVersion = 0;  // SQLite: changes committed by other connections
    qint64 maxId = 0;        // highest key
    qint64 rows = -1;        // PostgreSQL with `full`: row count, else -1
    qint64 checksum = 0;     // PostgreSQL with `full`: checksum of codes and names
    bool postgres = false;
};
// On PostgreSQL the row count and the checksum read the whole table; without `full` only
// the highest key is read there.
ProductTableStamp ReadProductTableStamp(bool full = true);

// Calls `row` with key, code and name of every product with a key above `afterId`, in key
// order; false when the query failed (reported as "GetQuery").
bool ForEachProductText(qint64 afterId,
                        const std::function<void(qint64, const QString&, const QString&)>& row);

// How a thread of its own opens a connection to the current database (taken on the main
// thread).
struct ProductReadSource {
    QString driver, database, host, user, password, options;
    int port = -1;
    bool postgres = false;
};
ProductReadSource CurrentProductReadSource();
// In a thread of its own, over a connection of its own: the stamp (PostgreSQL: `full`, when
// `stamp` is given) and then, when `row` is given, key, code and name of every product in
// key order until `row` returns false. false when the database could not be read (nothing
// is reported: the thread has no windows).
bool ReadProductTextsApart(const ProductReadSource& source, ProductTableStamp* stamp,
                           const std::function<bool(qint64, const QString&, const QString&)>& row);

// Keys of the products with a key above `aboveId` whose lower-case code or name contains the
// already folded `needle` (taken literally), newest first, at most `limit`.
QList<qint64> NewestProductIdsContaining(const QString& needle, qint64 aboveId, int limit,
                                         bool* ok);

}  // namespace masterdata
