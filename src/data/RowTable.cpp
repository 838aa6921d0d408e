#include "data/RowTable.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include "data/Database.h"
#include "data/FailureReporter.h"

namespace data {
namespace {

// Forward-only on purpose: a scrollable query caches every value a second time,
// which doubles the peak memory of a large list.
bool openForward(QSqlQuery& query, const QString& sql, const QVariantList& params) {
    QString error;
    QSqlDatabase db = data::Connection({}, &error);
    if (!db.isOpen()) {
        data::ReportFailure("GetQuery", "QSqlError", error);
        return false;
    }
    query = QSqlQuery(db);
    query.setForwardOnly(true);
    bool ran = query.prepare(sql);
    if (ran) {
        for (const QVariant& p : params) query.addBindValue(p);
        ran = query.exec();
    }
    if (!ran) data::ReportFailure("GetQuery", "QSqlError", query.lastError().text());
    return ran;
}

}  // namespace

QString CellText(const QVariant& value) {
    // A number in plain decimals: the default text of 200000.0 is "2e+05", which nobody
    // reads as a price and which the price box would not take back.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

QString RowTable::text(int row, int column) const {
    const qsizetype cell = qsizetype(row) * columns_ + column;
    const qint64 begin = cell == 0 ? 0 : ends_.at(cell - 1);
    return buffer_.mid(begin, ends_.at(cell) - begin);
}

void RowTable::reserve(int rows) {
    ids_.reserve(rows);
    ends_.reserve(qsizetype(rows) * columns_);
}

void RowTable::append(qint64 id, const QStringList& texts) {
    ids_.append(id);
    for (int c = 0; c < columns_; ++c) {
        if (c < texts.size()) buffer_.append(texts.at(c));
        ends_.append(buffer_.size());
    }
}

RowTable LoadRows(const QString& sql, const QVariantList& params, int columns, bool* ok) {
    RowTable table(columns);
    QSqlQuery query;
    const bool ran = openForward(query, sql, params);
    if (ok) *ok = ran;
    if (!ran) return table;
    QStringList texts;
    while (query.next()) {
        texts.clear();
        for (int c = 1; c <= columns; ++c) texts << CellText(query.value(c));
        table.append(query.value(0).toLongLong(), texts);
    }
    return table;
}

}  // namespace data
