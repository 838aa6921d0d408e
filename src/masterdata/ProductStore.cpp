#include "masterdata/ProductStore.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "data/FailureReporter.h"
#include "masterdata/ProductSearchIndex.h"

namespace masterdata {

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
    for (qint64 id : ids) {
        const auto it = byId.constFind(id);
        if (it != byId.constEnd()) out << *it;
    }
    return out;
}

ProductTableStamp ReadProductTableStamp() {
    ProductTableStamp stamp;
    QSqlDatabase db = data::Connection();
    if (!db.isOpen()) return stamp;
    // A new connection (another folder, a restore) must not pass for the old one.
    const QVariant handle = db.driver()->handle();
    const void* raw = handle.isValid() ? *static_cast<void* const*>(handle.constData()) : nullptr;
    stamp.source = db.driverName() + '|' + db.databaseName() + '|' + db.hostName() + '|' +
                   QString::number(db.port()) + '|' +
                   QString::number(reinterpret_cast<quintptr>(raw));
    QSqlQuery q;
    if (data::IsPostgres()) {
        // No cheap change counter here: a checksum of the searched texts tells renames by
        // other workstations apart (one pass over the table, on the server).
        if (!data::GetQuery(q,
                            " select max(ID), count(*), coalesce(sum(hashtext(coalesce(Code, '')"
                            " || chr(1) || coalesce(Name, ''))), 0) from tb_Product ") ||
            !q.next())
            return stamp;
        stamp.maxId = q.value(0).toLongLong();
        stamp.rows = q.value(1).toLongLong();
        stamp.dataVersion = q.value(2).toLongLong();
    } else {
        // Changes by any other connection to the file; our own go through this store.
        if (!data::GetQuery(q, " PRAGMA data_version ") || !q.next()) return stamp;
        stamp.dataVersion = q.value(0).toLongLong();
        if (!data::GetQuery(q, " select max(ID) from tb_Product ") || !q.next()) return stamp;
        stamp.maxId = q.value(0).toLongLong();
    }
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

bool ProductListSize(int* rows, qint64* topId) {
    // Two statements: count(*) alone is answered from the smallest index.
    QSqlQuery q;
    if (!data::GetQuery(q, " select count(*) from tb_Product ") || !q.next()) return false;
    *rows = q.value(0).toInt();
    if (!data::GetQuery(q, " select max(ID) from tb_Product ") || !q.next()) return false;
    *topId = q.value(0).toLongLong();
    return true;
}

data::RowTable ProductListWindow(qint64 topId, qint64 below, int offset, int limit, bool* ok) {
    return data::LoadRows(
        " select ID, Code, Name, Unit, Price, Remark from tb_Product where ID <= ? and ID < ? "
        " order by ID desc limit ? offset ? ",
        {topId, below, limit, offset}, 5, ok);
}

}  // namespace masterdata
