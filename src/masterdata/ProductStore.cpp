#include "masterdata/ProductStore.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "data/FailureReporter.h"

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
    return data::UpdateRecord(
        " update tb_Product set Code = ?, Name = ?, Unit = "
        "?, Price = ?, Remark = ?"
        " where ID = ?",
        {p.code, p.name, p.unit, p.price, p.remark, p.id});
}

bool DeleteProduct(qint64 id) {
    return data::DeleteRecord(" delete from tb_Product where ID = ?", {id});
}

data::RowTable ProductList(bool* ok) {
    return data::LoadRows(
        " select ID, Code, Name, Unit, Price, Remark from tb_Product "
        "order by ID desc",
        {}, 5, ok);
}

QList<Product> SearchProducts(const QString& text, int limit) {
    QList<Product> out;
    QString t = text.trimmed();
    QString sql = " select ID, Code, Name, Unit, Price, Remark from tb_Product ";
    QVariantList params;
    if (!t.isEmpty()) {
        t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
        const QString pattern = "%" + t + "%";
        // SQLite's LIKE already ignores ASCII letter case; lower() on every row would double
        // the cost of a search that finds little. PostgreSQL needs ILIKE for the same result.
        const QString like = data::IsPostgres() ? "ilike" : "like";
        sql += " where Code " + like + " ? escape '\\' or Name " + like + " ? escape '\\' ";
        params << pattern << pattern;
    }
    sql += " order by ID desc limit ?";
    params << limit;
    QSqlQuery q;
    if (!data::GetQuery(q, sql, params)) return out;
    while (q.next()) {
        out << Product{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(),   q.value(4).toDouble(), q.value(5).toString()};
    }
    return out;
}

}  // namespace masterdata
