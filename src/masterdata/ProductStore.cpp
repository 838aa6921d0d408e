/*
 * Handles product rows: price parsing, insert, update, delete and list queries, plus the reads
 * that keep ProductSearchIndex in step. Updates and deletes are passed to the index only when a
 * row was affected; the index finds new rows itself from the highest key. ReadProductTableStamp
 * gives the cheap change stamp on the main connection and ForEachProductText streams texts there.
 * ReadProductTextsApart does the same on a connection of its own, so it can run in the index's
 * thread.
 */
#include "masterdata/ProductStore.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "data/FailureReporter.h"
#include "masterdata/ProductSearchIndex.h"

namespace masterdata {

// Accepts an optional minus, then digits with an optional point and fraction, or a point and
// digits. "12", "12.", "-3.25" and ".5" pass, while "1e3", "1,5" and "" fail. The C locale keeps
// the point as the decimal separator whatever the system locale is.
std::optional<double> ParsePrice(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

bool ProductExists(const QString& name) { return data::Exists("tb_Product", "Name", name, true); }

bool InsertProduct(const QString& code, const QString& name, const QString& unit,
                   const QString& price, const QString& remark) {
    const auto value = ParsePrice(price);
    if (!value) {
        data::ReportFailure("InsertProduct", "EConvertError",
                            "'" + price + "' is not a valid floating point value");
        return false;
    }
    // New rows are not passed on: the index sees the higher max(ID) on its next refresh and
    // appends them.
    return data::InsertRecord(
        " insert into tb_Product(Code, Name, Unit, Price, "
        "Remark) values(?, ?, ?, ?, ?)",
        {code, name, unit, *value, remark});
}

bool UpdateProduct(const Product& p) {
    const bool changed = data::UpdateRecord(
        " update tb_Product set Code = ?, Name = ?, Unit = "
        "?, Price = ?, Remark = ?"
        " where ID = ?",
        {p.code, p.name, p.unit, p.price, p.remark, p.id});
    // Changes on this program's own connection do not move SQLite's data_version, so the index is
    // told here, and only when a row actually changed.
    if (changed) ProductSearchIndex::instance().productChanged(p.id, p.code, p.name);
    return changed;
}

bool DeleteProduct(qint64 id) {
    const bool deleted = data::DeleteRecord(" delete from tb_Product where ID = ?", {id});
    if (deleted) ProductSearchIndex::instance().productDeleted(id);
    return deleted;
}

data::RowTable ProductList(bool* ok) {
    return data::LoadRows(
        " select ID, Code, Name, Unit, Price, Remark from tb_Product "
        "order by ID desc",
        {}, 5, ok);
}

namespace {

// Column order must match the select lists: ID, Code, Name, Unit, Price, Remark.
Product productFrom(const QSqlQuery& q) {
    return Product{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                   q.value(3).toString(),   q.value(4).toDouble(), q.value(5).toString()};
}

}  // namespace

QList<Product> SearchProducts(const QString& text, int limit) {
    return ProductsByIds(ProductSearchIndex::instance().search(text.trimmed(), limit));
}

QList<Product> ProductsByIds(const QList<qint64>& ids) {
    QList<Product> out;
    if (ids.isEmpty()) return out;
    QVariantList params;
    QStringList marks;
    for (qint64 id : ids) {
        params << id;
        marks << QStringLiteral("?");
    }
    QSqlQuery q;
    if (!data::GetQuery(
            q,
            " select ID, Code, Name, Unit, Price, Remark from tb_Product where ID in (" +
                marks.join(',') + ")",
            params))
        return out;
    QHash<qint64, Product> byId;
    while (q.next()) {
        const Product p = productFrom(q);
        byId.insert(p.id, p);
    }
    // SQL gives no order for IN, so rows are put back in the order of ids. A key with no row is
    // dropped, and a repeated key yields its row twice.
    for (qint64 id : ids) {
        const auto it = byId.constFind(id);
        if (it != byId.constEnd()) out << *it;
    }
    return out;
}

namespace {

// Returns the highest key, the row count and the sum of a hash of each code and name with chr(1)
// between them. Null texts count as empty, and an empty table sums to 0. A rename changes the sum
// and a delete changes the count.
const char* const kPostgresFullStamp =
    " select max(ID), count(*), coalesce(sum(hashtext(coalesce(Code, '') || chr(1) ||"
    " coalesce(Name, ''))), 0) from tb_Product ";

const char* const kSliceOfTexts =
    " select ID, Code, Name from tb_Product where ID > ? order by ID limit ? ";
constexpr int kSliceRows = 5000;

}  // namespace

ProductTableStamp ReadProductTableStamp(bool full) {
    ProductTableStamp stamp;
    QSqlDatabase db = data::Connection();
    if (!db.isOpen()) return stamp;
    // A new connection (another folder, a restore) must not pass for the old one.
    const QVariant handle = db.driver()->handle();
    // The address of the driver's native handle is part of the source, so a reopened connection to
    // the same database yields a different source string.
    const void* raw = handle.isValid() ? *static_cast<void* const*>(handle.constData()) : nullptr;
    stamp.source = db.driverName() + '|' + db.databaseName() + '|' + db.hostName() + '|' +
                   QString::number(db.port()) + '|' +
                   QString::number(reinterpret_cast<quintptr>(raw));
    QSqlQuery q;
    stamp.postgres = data::IsPostgres();
    if (stamp.postgres) {
        // No cheap change counter here: a checksum of the searched texts tells renames by
        // other workstations apart (one pass over the table, on the server).
        if (!data::GetQuery(q, full ? kPostgresFullStamp : " select max(ID) from tb_Product ") ||
            !q.next())
            return stamp;
        stamp.maxId = q.value(0).toLongLong();
        if (full) {
            stamp.rows = q.value(1).toLongLong();
            stamp.checksum = q.value(2).toLongLong();
        }
    } else {
        // Changes by any other connection to the file; our own go through this store.
        if (!data::GetQuery(q, " PRAGMA data_version ") || !q.next()) return stamp;
        stamp.dataVersion = q.value(0).toLongLong();
        if (!data::GetQuery(q, " select max(ID) from tb_Product ") || !q.next()) return stamp;
        stamp.maxId = q.value(0).toLongLong();
    }
    // ok is set only when every query succeeded; any earlier return leaves the stamp otherwise
    // untouched.
    stamp.ok = true;
    return stamp;
}

bool ForEachProductText(qint64 afterId,
                        const std::function<void(qint64, const QString&, const QString&)>& row) {
    QSqlDatabase db = data::Connection();
    if (!db.isOpen()) return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);  // a scrollable query would cache every row a second time
    if (!q.prepare(" select ID, Code, Name from tb_Product where ID > ? order by ID ")) {
        data::ReportFailure("GetQuery", "QSqlError", q.lastError().text());
        return false;
    }
    q.addBindValue(afterId);
    if (!q.exec()) {
        data::ReportFailure("GetQuery", "QSqlError", q.lastError().text());
        return false;
    }
    while (q.next()) row(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString());
    return true;
}

// Copies every connection setting, password included, so the reading thread can open its own
// connection. An unopened main connection gives an empty driver, which ReadProductTextsApart
// refuses.
ProductReadSource CurrentProductReadSource() {
    ProductReadSource s;
    QSqlDatabase db = data::Connection();
    if (!db.isOpen()) return s;
    s.driver = db.driverName();
    s.database = db.databaseName();
    s.host = db.hostName();
    s.port = db.port();
    s.user = db.userName();
    s.password = db.password();
    s.options = db.connectOptions();
    s.postgres = data::IsPostgres();
    return s;
}

bool ReadProductTextsApart(const ProductReadSource& source, ProductTableStamp* stamp,
                           const std::function<bool(qint64, const QString&, const QString&)>& row) {
    if (source.driver.isEmpty()) return false;
    static std::atomic<int> serial{0};
    // Each call gets a fresh connection name, so reads and checks started one after another never
    // share a registered connection.
    const QString name = QStringLiteral("tarnex:catalogue-read:%1").arg(++serial);
    bool ok = false;
    {
        // The database and query live in this block, so both are gone before removeDatabase below.
        QSqlDatabase db = QSqlDatabase::addDatabase(source.driver, name);
        db.setDatabaseName(source.database);
        db.setHostName(source.host);
        db.setPort(source.port);
        db.setUserName(source.user);
        db.setPassword(source.password);
        db.setConnectOptions(source.options);
        if (db.open()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            ok = true;
            // When a stamp is asked for, the stamp query runs first on the same connection;
            // PostgreSQL also returns the count and checksum.
            if (stamp) {
                ok = q.exec(source.postgres ? kPostgresFullStamp
                                            : " select max(ID) from tb_Product ") &&
                     q.next();
                if (ok) {
                    stamp->maxId = q.value(0).toLongLong();
                    stamp->postgres = source.postgres;
                    if (source.postgres) {
                        stamp->rows = q.value(1).toLongLong();
                        stamp->checksum = q.value(2).toLongLong();
                    }
                    stamp->ok = true;
                }
                q.finish();
            }
            // In slices by key, each its own statement: a long read would keep the file's
            // read lock and make every write of the program wait for it.
            if (ok && row) ok = q.prepare(kSliceOfTexts);
            qint64 after = 0;
            // Each slice restarts after the last key seen. With 12,000 rows the slices hold 5,000,
            // 5,000 and 2,000, and the short third slice ends the loop; with exactly 10,000 rows a
            // third, empty slice ends it. A callback answering false stops the read with ok still
            // true.
            for (bool more = ok && row; more;) {
                q.addBindValue(after);
                q.addBindValue(kSliceRows);
                if (!q.exec()) {
                    ok = false;
                    break;
                }
                int n = 0;
                while (q.next()) {
                    after = q.value(0).toLongLong();
                    ++n;
                    if (!row(after, q.value(1).toString(), q.value(2).toString())) {
                        more = false;
                        break;
                    }
                }
                q.finish();
                if (n < kSliceRows) more = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QList<qint64> NewestProductIdsContaining(const QString& needle, qint64 aboveId, int limit,
                                         bool* ok) {
    QList<qint64> ids;
    // Backslash is escaped first, so the escapes added for % and _ are not doubled: the text 5%_a
    // becomes %5\%\_a%.
    QString pattern = needle;
    pattern.replace('\\', QStringLiteral("\\\\"))
        .replace('%', QStringLiteral("\\%"))
        .replace('_', QStringLiteral("\\_"));
    pattern = '%' + pattern + '%';
    QSqlQuery q;
    // Only keys above aboveId are searched, newest first, at most limit rows. The columns are
    // lowered, so the needle must be in lower case to match.
    const bool done =
        data::GetQuery(q,
                       " select ID from tb_Product where ID > ? and (lower(Code) like ? escape '\\'"
                       " or lower(Name) like ? escape '\\') order by ID desc limit ? ",
                       {aboveId, pattern, pattern, limit});
    while (done && q.next()) ids << q.value(0).toLongLong();
    if (ok) *ok = done;
    return ids;
}

bool ProductListSize(int* rows, qint64* topId) {
    // Two statements: count(*) alone is answered from the smallest index.
    QSqlQuery q;
    if (!data::GetQuery(q, " select count(*) from tb_Product ") || !q.next()) return false;
    *rows = q.value(0).toInt();
    // On an empty table max(ID) is null and reads as 0.
    if (!data::GetQuery(q, " select max(ID) from tb_Product ") || !q.next()) return false;
    *topId = q.value(0).toLongLong();
    return true;
}

data::RowTable ProductListWindow(qint64 topId, qint64 below, int offset, int limit, bool* ok) {
    // Returns rows at or below topId and below `below`, newest first, after skipping offset of
    // them. For example, topId 100, below 60, offset 0 and limit 20 give keys from 59 down, at
    // most 20 rows.
    return data::LoadRows(
        " select ID, Code, Name, Unit, Price, Remark from tb_Product where ID <= ? and ID < ? "
        " order by ID desc limit ? offset ? ",
        {topId, below, limit, offset}, 5, ok);
}

}  // namespace masterdata
