#include "stats/StatStore.h"

#include <QLocale>
#include <QSqlQuery>
#include <cmath>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "delivery/MoneyText.h"

namespace stats {

Statement FilterCondition(const StatFilter& filter, const QString& alias, const QString& kind) {
    Statement c;
    if (filter.useDate) {
        // The last day counts whole: everything before the next midnight, so a time with a
        // fraction of a second after 23:59:59 is still in.
        c.sql += " and (" + alias + "DeliveryDate >= ? and " + alias + "DeliveryDate < ?)";
        c.params << data::DateTimeParam(QDateTime(filter.begin, QTime(0, 0, 0)), kind)
                 << data::DateTimeParam(QDateTime(filter.end.addDays(1), QTime(0, 0, 0)), kind);
    }
    if (filter.useDeliveryNO) {
        c.sql += " and " + alias + "DeliveryNO = ?";
        c.params << filter.deliveryNO.trimmed();
    }
    if (filter.useCustomer) {
        c.sql += " and " + alias + "CustomerName = ?";
        c.params << filter.customerName.trimmed();
    }
    if (filter.useCreator) {
        c.sql += " and " + alias + "CreateRealName = ?";
        c.params << filter.createRealName.trimmed();
    }
    return c;
}

Statement DeliveryStatement(const StatFilter& filter, const QString& kind) {
    const Statement c = FilterCondition(filter, QString(), kind);
    Statement s;
    s.sql = QStringLiteral(" select ID, DeliveryDate, TotalMoney \r\n from tb_DeliveryMain \r\n");
    if (!c.sql.isEmpty()) s.sql += " where " + c.sql.mid(4) + " \r\n";
    s.sql += QStringLiteral(" order by ID \r\n");
    s.params = c.params;
    return s;
}

Statement SaleStatement(const StatFilter& filter, const QString& kind) {
    const Statement c = FilterCondition(filter, QStringLiteral("a."), kind);
    Statement s;
    // Quantities are summed as numbers whatever type the column has (text in older files):
    // cast to numeric works alike on both databases.
    s.sql = QStringLiteral(
                " select b.Product, b.ProUnit, b.Price, \r\n"
                " sum(cast(b.Num as numeric)) as TotalNum, sum(b.SubTotal) as SubTotal \r\n"
                " from tb_DeliveryMain a, tb_DeliveryDetail b \r\n"
                " where a.DeliveryNO = b.DeliveryNO \r\n") +
            c.sql + QStringLiteral(" \r\n group by b.Product, b.ProUnit, b.Price \r\n");
    s.params = c.params;
    return s;
}

bool LoadDeliveryKeys(const StatFilter& filter, DeliveryKeys* out) {
    const Statement s = DeliveryStatement(filter);
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!data::GetQuery(query, s.sql, s.params)) return false;
    DeliveryKeys keys;
    while (query.next()) {
        keys.ids << query.value(0).toLongLong();
        keys.dates << data::ToDateTime(query.value(1));
        keys.totals << query.value(2).toDouble();
    }
    *out = std::move(keys);
    return true;
}

bool LoadSaleGroups(const StatFilter& filter, QList<SaleGroup>* out) {
    const Statement s = SaleStatement(filter);
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!data::GetQuery(query, s.sql, s.params)) return false;
    QList<SaleGroup> groups;
    while (query.next()) {
        SaleGroup g;
        g.product = query.value(0).toString();
        g.unit = query.value(1).toString();
        g.price = query.value(2).toDouble();
        g.totalNum = query.value(3).toDouble();
        g.subTotal = query.value(4).toDouble();
        groups << g;
    }
    *out = std::move(groups);
    return true;
}

double SumShownAmounts(const QList<double>& amounts) {
    qint64 cents = 0;
    for (double a : amounts) {
        cents += std::llround(delivery::FormatFixed2(a).toDouble() * 100.0);
    }
    return double(cents) / 100.0;
}

QString QuantityText(double value) {
    const double rounded = delivery::RoundMoney(value);
    if (rounded == 0) return QStringLiteral("0");
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

}  // namespace stats
