#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statements of both statistics windows. Every value from the filter is bound as a
// parameter; the statement text is fixed by the program.
namespace stats {

// The four optional filters, as the user set them. Texts are compared trimmed.
struct StatFilter {
    bool useDate = false;
    QDate begin, end;  // whole days: begin 00:00:00 up to the end of the last day
    bool useDeliveryNO = false;
    QString deliveryNO;
    bool useCustomer = false;
    QString customerName;
    bool useCreator = false;
    QString createRealName;
};

struct Statement {
    QString sql;
    QVariantList params;
};

// The condition on tb_DeliveryMain (columns prefixed with `alias`, e.g. "a."), starting
// with " and" for each filter that is on; empty when none is.
Statement FilterCondition(const StatFilter& filter, const QString& alias, const QString& kind = {});

// Notes: one row per matching note with its key, date and total, in the order they were
// stored.
Statement DeliveryStatement(const StatFilter& filter, const QString& kind = {});
// Sales: one row per product, unit and price over the lines of the matching notes.
Statement SaleStatement(const StatFilter& filter, const QString& kind = {});

// Keys ascend: the notes come in the order they were stored.
struct DeliveryKeys {
    QList<qint64> ids;
    QStringList dateTexts;  // "yyyy-MM-dd hh:mm:ss"
    QList<double> totals;
};

// The text columns of a note in the notes grid.
struct NoteTexts {
    QString deliveryNO, customerName, customerRealName, customerPhone, customerAddress, remark,
        createRealName;
};

// One entry per key of `ids` (ascending), empty for a note deleted meanwhile.
QList<NoteTexts> NoteTextsByIds(const QList<qint64>& ids);

struct SaleGroup {
    QString product, unit;
    double price = 0;
    double totalNum = 0;
    double subTotal = 0;
};

// Run the statements; false when the database refused (the failure is reported by the data
// layer as "GetQuery") and `out` is then left untouched.
bool LoadDeliveryKeys(const StatFilter& filter, DeliveryKeys* out);
bool LoadSaleGroups(const StatFilter& filter, QList<SaleGroup>* out);

// An amount in whole cents as the grid shows it (1.005 -> 101).
qint64 ShownCents(double value);

// The sum of the amounts as a grid shows them: each rounded to two decimals first, added in
// whole cents so that 200,000 amounts add up without a stray cent.
double SumShownAmounts(const QList<double>& amounts);

// A quantity sum as the grid shows it: at most two decimals, no trailing zeros (12.5, 3).
QString QuantityText(double value);

}  // namespace stats
