/*
 * Builds and runs the statistics queries and holds the amount arithmetic. FilterCondition turns a
 * StatFilter into " and …" clauses with positional parameters. DeliveryStatement and SaleStatement
 * embed those clauses, and LoadDeliveryKeys and LoadSaleGroups run the statements into lists.
 * NoteTextsByIds fetches the remaining note texts for a page of keys. The keys ascend because the
 * key query orders by ID. ShownCents and SumShownAmounts add amounts as they are displayed.
 */
#include "stats/StatStore.h"

#include <QLocale>
#include <QSqlQuery>
#include <charconv>
#include <cmath>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "delivery/MoneyText.h"

namespace stats {

// Every clause starts with " and ", so a caller can append the result after an existing condition.
// The parameters follow the clauses in order. The text filters compare trimmed input for equality.
Statement FilterCondition(const StatFilter& filter, const QString& alias, const QString& kind) {
    Statement c;
    if (filter.useDate) {
        // The last day counts whole: everything before the next midnight, so a time with a
        // fraction of a second after 23:59:59 is still in.
        c.sql += " and (" + alias + "DeliveryDate >= ? and " + alias + "DeliveryDate < ?)";
        // The bounds are begin at midnight and the day after end at midnight, with the end
        // excluded. A range from 1st to 1st covers that whole day.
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
    // mid(4) removes the leading " and" of the first clause, so " and (x)" becomes " (x)" after
    // "where".
    if (!c.sql.isEmpty()) s.sql += " where " + c.sql.mid(4) + " \r\n";
    s.sql += QStringLiteral(" order by ID \r\n");
    s.params = c.params;
    return s;
}

// Lines join their notes on DeliveryNO. The filter is applied to the note columns and appended
// as-is after the join condition.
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
        // Three values per note in ID order. Ids, dates and totals stay aligned by index.
        keys.ids << query.value(0).toLongLong();
        // SQLite hands back the stored text; only a server's timestamp needs formatting
        // (a QDateTime per row costs more than the statement).
        const QVariant date = query.value(1);
        keys.dateTexts << (date.typeId() == QMetaType::QDateTime
                               ? date.toDateTime().toString(
                                     QString::fromLatin1(data::kDateTimeFormat))
                               : date.toString());
        keys.totals << query.value(2).toDouble();
    }
    *out = std::move(keys);
    return true;
}

// The result always has one entry per key in input order. A failed query or a deleted note leaves
// empty entries, never a shorter list.
QList<NoteTexts> NoteTextsByIds(const QList<qint64>& ids) {
    QList<NoteTexts> texts(ids.size());
    if (ids.isEmpty()) return texts;
    QVariantList params;
    QStringList marks;
    for (qint64 id : ids) {
        // One placeholder per key. The caller passes a page of at most 128 keys.
        params << id;
        marks << QStringLiteral("?");
    }
    QSqlQuery query;
    query.setForwardOnly(true);
    if (!data::GetQuery(query,
                        " select ID, DeliveryNO, CustomerName, CustomerRealName, CustomerPhone,"
                        " CustomerAddress, Remark, CreateRealName from tb_DeliveryMain"
                        " where ID in (" +
                            marks.join(',') + ") order by ID ",
                        params))
        return texts;
    // Both lists ascend by key: one walk pairs them, leaving deleted notes empty.
    qsizetype at = 0;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        while (at < ids.size() && ids.at(at) < id) ++at;
        // The remaining rows have larger keys than any asked for.
        if (at == ids.size()) break;
        // A row whose key was skipped past is left out.
        if (ids.at(at) != id) continue;
        // The slot for this key is filled, and the walk moves past it so the next row starts after
        // it.
        NoteTexts& t = texts[at++];
        t.deliveryNO = query.value(1).toString();
        t.customerName = query.value(2).toString();
        t.customerRealName = query.value(3).toString();
        t.customerPhone = query.value(4).toString();
        t.customerAddress = query.value(5).toString();
        t.remark = query.value(6).toString();
        t.createRealName = query.value(7).toString();
    }
    return texts;
}

// One group per product, unit and price. The quantity and amount are sums over the matching lines.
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

qint64 ShownCents(double value) {
    // The amount as FormatFixed2 shows it, in cents: the shortest decimal form rounded half
    // away from zero at the third decimal. Done on a stack buffer: a total over 200,000
    // notes must not cost 200,000 strings.
    if (!std::isfinite(value)) return 0;
    // Fixed notation of a double needs at most a few hundred characters, so 512 is enough for any
    // finite value.
    char buffer[512];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    // If formatting fails, the cents come from plain rounding instead.
    if (ec != std::errc()) return std::llround(value * 100.0);
    qint64 cents = 0;
    int decimals = -1;  // digits seen after the point; -1 before it
    bool roundUp = false;
    for (const char* c = buffer; c != end; ++c) {
        if (*c == '.') {
            decimals = 0;
            continue;
        }
        // Integer digits build up the whole part of the cents, and the first two decimals are
        // appended to it.
        if (decimals < 0) {
            cents = cents * 10 + (*c - '0');
        } else if (decimals < 2) {
            cents = cents * 10 + (*c - '0');
            ++decimals;
        } else {
            // Only the third decimal decides the rounding: "2.675" gives 267, then 268. The sign
            // is put back at the end, so −2.675 gives −268.
            roundUp = *c >= '5';
            break;
        }
    }
    // A value with fewer than two decimals is scaled up: "3.5" gives 35 and then 350, and "7"
    // gives 700.
    for (int d = std::max(decimals, 0); d < 2; ++d) cents *= 10;
    if (roundUp) ++cents;
    return value < 0 ? -cents : cents;
}

// Adding whole cents avoids the binary drift of adding doubles. The result equals the sum of the
// shown amounts.
double SumShownAmounts(const QList<double>& amounts) {
    qint64 cents = 0;
    for (double a : amounts) cents += ShownCents(a);
    return double(cents) / 100.0;
}

QString QuantityText(double value) {
    const double rounded = delivery::RoundMoney(value);
    // A value that rounds to zero always reads "0".
    if (rounded == 0) return QStringLiteral("0");
    // The shortest form drops trailing zeros, so 2.50 reads "2.5".
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

}  // namespace stats
