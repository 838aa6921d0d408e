#include "delivery/DeliveryStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <map>
#include <memory>

#include "data/ADOHelper.h"
#include "data/Database.h"
#include "delivery/Decimal.h"
#include "delivery/DeliveryNumbering.h"
#include "delivery/DeliverySettings.h"
#include "delivery/MoneyText.h"

namespace delivery {
namespace {

const QString kMainColumns = QStringLiteral(
    " ID, DeliveryNO, DeliveryDate, TotalMoney, CustomerName, CustomerRealName,"
    " CustomerPhone, CustomerAddress, Remark, CreateRealName ");

// Deletes may rightly touch no row (a note without lines), so success is told by whether
// the statement ran, not by the rows it affected.
bool runStatement(const QString& sql, const QVariantList& params) {
    QSqlQuery query;
    return data::GetQuery(query, sql, params);
}

QString placeholders(int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(',');
}

// A number of a line as stored: empty text (a price not given) stays empty.
QVariant numberParam(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(TextToDouble(text));
}

bool insertDeliveryMain(const PreparedNote& note) {
    static data::PreparedStatement insert(
        " insert into tb_DeliveryMain "
        "(DeliveryNO, DeliveryDate, CustomerName, CustomerRealName, CustomerPhone,"
        " CustomerAddress, TotalMoney, TotalMoneyBig, Remark, CreateRealName) "
        " values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ");
    return insert.exec({note.deliveryNO, data::DateTimeParam(note.deliveryDate), note.customerName,
                        note.customerRealName, note.customerPhone, note.customerAddress,
                        TextToDouble(note.totalMoney), note.totalMoneyBig, note.remark,
                        note.createRealName});
}

// The lines go in with one statement per up to kLinesPerInsert lines (rows in the order of the
// note, so their keys keep it); a statement for each number of lines is prepared once.
constexpr int kLinesPerInsert = 50;

data::PreparedStatement& detailInsert(int lines) {
    static std::map<int, std::unique_ptr<data::PreparedStatement>> prepared;
    std::unique_ptr<data::PreparedStatement>& statement = prepared[lines];
    if (!statement) {
        QStringList rows;
        for (int i = 0; i < lines; ++i) rows << "(" + placeholders(17) + ")";
        statement = std::make_unique<data::PreparedStatement>(
            " insert into tb_DeliveryDetail "
            "(\"index\", DeliveryNO, Product, ProUnit, Price, Num, SubTotal, Remark, "
            " Money9, Money8, Money7, Money6, Money5, Money4, Money3, Money2, Money1) "
            " values " +
            rows.join(','));
    }
    return *statement;
}

bool insertDeliveryDetail(const PreparedNote& note) {
    // Money1..Money9 from the amount text; position 3 is the decimal point.
    static constexpr int positions[9] = {1, 2, 4, 5, 6, 7, 8, 9, 10};
    const int count = static_cast<int>(note.lines.size());
    for (int first = 0; first < count; first += kLinesPerInsert) {
        const int lines = std::min(kLinesPerInsert, count - first);
        QVariantList params;
        params.reserve(lines * 17);
        for (int i = first; i < first + lines; ++i) {
            const NoteLine& line = note.lines.at(i);
            params << i + 1 << note.deliveryNO << line.product << line.unit
                   << numberParam(line.price) << numberParam(line.quantity)
                   << numberParam(line.amount) << line.remark;
            for (int k = 8; k >= 0; --k) params << GetMoneyDigit(line.amount, positions[k]);
        }
        if (!detailInsert(lines).exec(params)) return false;
    }
    return true;
}

bool deleteByNumber(const QString& deliveryNO) {
    return runStatement(" delete from tb_DeliveryMain   where DeliveryNO = ? ", {deliveryNO}) &&
           runStatement(" delete from tb_DeliveryDetail where DeliveryNO = ? ", {deliveryNO});
}

bool readDataset(const QString& name, const QString& sql, const QVariantList& params,
                 report::Dataset* out) {
    QSqlQuery query;
    if (!data::GetQuery(query, sql, params)) return false;
    out->name = name;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) out->fields << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) row << query.value(i);
        out->rows << row;
    }
    return true;
}

// Keeps other instances of the program from storing a note until this transaction ends. On
// SQLite the transaction's write lock does that already; PostgreSQL lets several
// workstations write at once, so they take turns on a lock of their own.
bool lockNumbering() {
    if (!data::IsPostgres()) return true;
    QSqlQuery query;
    return data::GetQuery(query, QStringLiteral(" select pg_advisory_xact_lock(?) "),
                          {qint64(0x5461726E6578)});  // "Tarnex"
}

StoreStepHook& stepHook() {
    static StoreStepHook hook = nullptr;
    return hook;
}

void reached(const char* step) {
    if (stepHook()) stepHook()(step);
}

QString notStoredText() { return QStringLiteral("送货单没有保存，数据库中没有留下它的任何内容。"); }

}  // namespace

data::Expected<PreparedNote> CheckInput(const NoteInput& input) {
    using Result = data::Expected<PreparedNote>;
    const std::optional<Decimal> total = Decimal::parse(input.totalMoney);
    if (!total) {
        return Result::failure(
            QStringLiteral("合计金额“%1”不是有效的数字，送货单没有保存。").arg(input.totalMoney));
    }
    const QString m = total->toFixed2();
    if (total->rounded2().isZero()) {
        return Result::failure(QStringLiteral("总金额不能为: ") + m + QStringLiteral("\r\r") +
                               QStringLiteral("无送货单内容可保存！"));
    }
    PreparedNote note;
    note.deliveryNO = input.deliveryNO;
    note.deliveryDate = input.deliveryDate;
    note.customerName = input.customerName;
    note.customerRealName = input.customerRealName;
    note.customerPhone = input.customerPhone;
    note.customerAddress = input.customerAddress;
    note.totalMoney = m;
    note.totalMoneyBig = input.totalMoneyBig;
    note.remark = input.remark;
    note.createRealName = input.createRealName;

    for (int row = 0; row < input.lines.size(); ++row) {
        const NoteLine& in = input.lines.at(row);
        const int lineNo = row + 1;
        // A line that names what was delivered is kept even without an amount (goods given
        // free, a price not known yet): dropping it would leave the goods off the note.
        const bool named = !in.product.trimmed().isEmpty() || !in.remark.trimmed().isEmpty();
        if (in.amount.trimmed().isEmpty() && !named) continue;
        auto bad = [&](const QString& what, const QString& text) {
            return Result::failure(
                QStringLiteral("第 %1 行的%2“%3”不是有效的数字，送货单没有保存。\r\r"
                               "请改正这一行后再保存。")
                    .arg(lineNo)
                    .arg(what, text));
        };
        const std::optional<Decimal> amount =
            in.amount.trimmed().isEmpty() ? Decimal() : Decimal::parse(in.amount);
        if (!amount) return bad(QStringLiteral("金额"), in.amount);
        const bool free = amount->rounded2().isZero();
        if (free && !named) continue;
        // On a line without an amount an empty quantity or price stays empty (no number the
        // user did not type); one that was typed must be a number.
        auto number = [&](const QString& text) -> std::optional<Decimal> {
            if (free && text.trimmed().isEmpty()) return Decimal();
            return Decimal::parse(text);
        };
        const std::optional<Decimal> quantity = number(in.quantity);
        if (!quantity) return bad(QStringLiteral("数量"), in.quantity);
        const std::optional<Decimal> price = number(in.price);
        if (!price) return bad(QStringLiteral("单价"), in.price);

        // The quantity is kept as typed: rounding it would change what was delivered. Price
        // and amount are money with cents.
        NoteLine line;
        line.product = in.product.trimmed();
        line.unit = in.unit.trimmed();
        line.quantity = in.quantity.trimmed().isEmpty() ? QString() : quantity->toText();
        line.price = in.price.trimmed().isEmpty() ? QString() : price->toFixed2();
        line.amount = amount->toFixed2();
        line.remark = in.remark.trimmed();
        note.lines << line;
    }
    return note;
}

bool DeliveryNOExists(const QString& deliveryNO) {
    // Asked at every store, so prepared once; the index on lower(DeliveryNO) answers it.
    static data::PreparedStatement stored(
        " select 1 from tb_DeliveryMain where lower(DeliveryNO) = lower(?) limit 1 ");
    return stored.hasRow({deliveryNO});
}

StoreStepHook SetStoreStepHook(StoreStepHook hook) { return std::exchange(stepHook(), hook); }

StoreResult AddDelivery(PreparedNote note) {
    StoreResult result;
    const QString shown = note.deliveryNO;
    data::Transaction transaction;
    if (!transaction.isActive() || !lockNumbering()) {
        result.message = notStoredText();
        return result;
    }
    // Until the commit no other instance stores a note: a number found free here stays free.
    const NumberingSettings settings = ReadNumberingSettings();
    QString counter = settings.beginNum;
    if (DeliveryNOExists(shown)) {
        // Taken by another instance or workstation, or left behind by a crash: the counter's
        // number, or the next one after it that is free.
        data::Expected<QString> number = DeliveryNOWithCounter(settings, counter);
        for (int skipped = 0; number && DeliveryNOExists(*number); ++skipped) {
            const data::Expected<QString> next = NextCounter(counter);
            if (!next || skipped == 10000) {
                result.message =
                    QStringLiteral(
                        "送货单号“%1”已经存在，其后也没有找到空闲的单号，送货单没有保存。\r\r"
                        "请双击送货单号，重新设置起始数后再保存。")
                        .arg(shown);
                return result;
            }
            counter = *next;
            number = DeliveryNOWithCounter(settings, counter);
        }
        if (!number) {
            result.message = number.error();
            return result;
        }
        note.deliveryNO = *number;
    }
    if (!insertDeliveryMain(note) || !insertDeliveryDetail(note)) {
        result.message = notStoredText();
        return result;
    }
    // The counter moves on before the commit: a crash in between leaves a number unused,
    // never a counter that points at a stored note. The note's own commit is the sync the
    // store waits for; the counter's file is written without waiting for the disk. A power
    // cut before the system writes it can take back the counter only, and the number it then
    // shows is found taken by the next store, which takes the next free one and says so.
    const data::Expected<QString> next = NextCounter(counter);
    QString counterProblem;
    if (!next) {
        counterProblem = next.error();
    } else if (!WriteBeginNum(*next, data::ConfigWrite::Unsynced)) {
        counterProblem = QStringLiteral("无法写入配置文件，单号计数没有改变。");
    }
    reached("counter written");
    if (!transaction.commit()) {
        result.message = notStoredText();
        return result;
    }
    reached("committed");
    result.stored = true;
    result.deliveryNO = note.deliveryNO;
    result.message = counterProblem;
    if (note.deliveryNO != shown) {
        result.notice = QStringLiteral("送货单号“%1”已被占用，送货单已保存为“%2”。")
                            .arg(shown, note.deliveryNO);
    }
    return result;
}

StoreResult ReplaceDelivery(const QString& deliveryNO, PreparedNote note) {
    StoreResult result;
    note.deliveryNO = deliveryNO;
    result.deliveryNO = deliveryNO;
    data::Transaction transaction;
    if (!transaction.isActive() || !deleteByNumber(deliveryNO) || !insertDeliveryMain(note) ||
        !insertDeliveryDetail(note) || !transaction.commit()) {
        result.message = QStringLiteral("修改没有保存，原送货单保持不变。");
        return result;
    }
    result.stored = true;
    return result;
}

bool DeleteDelivery(const QString& deliveryNO) {
    data::Transaction transaction;
    if (!transaction.isActive()) return false;
    const bool headerExisted = DeliveryNOExists(deliveryNO);
    if (!deleteByNumber(deliveryNO)) return false;
    return transaction.commit() && headerExisted;
}

QStringList ListFilterNames() {
    return {QStringLiteral("全部单据"), QStringLiteral("当天单据"), QStringLiteral("当月单据"),
            QStringLiteral("最近一个月单据")};
}

std::optional<std::pair<QDateTime, QDateTime>> ListBounds(ListFilter filter, const QDateTime& now) {
    const QDate today = now.date();
    QDate from, to;
    switch (filter) {
        case ListFilter::All:
            return std::nullopt;
        case ListFilter::Today:
            from = to = today;
            break;
        case ListFilter::CurrentMonth:
            from = QDate(today.year(), today.month(), 1);
            to = QDate(today.year(), today.month(), today.daysInMonth());
            break;
        case ListFilter::RecentMonth:
            from = today.addDays(-15);
            to = today.addDays(15);
            break;
    }
    return std::make_pair(QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59)));
}

namespace {

// The filter's condition (with " and " after it) and its parameters.
QString filterCondition(ListFilter filter, const QDateTime& now, QVariantList* params) {
    if (const auto bounds = ListBounds(filter, now)) {
        *params << data::DateTimeParam(bounds->first) << data::DateTimeParam(bounds->second);
        return QStringLiteral(" DeliveryDate between ? and ? and ");
    }
    return {};
}

ListRow listRowFrom(const QSqlQuery& query) {
    ListRow r;
    r.id = query.value(0).toLongLong();
    r.deliveryNO = query.value(1).toString();
    r.deliveryDate = data::ToDateTime(query.value(2));
    r.totalMoney = query.value(3).toDouble();
    r.customerName = query.value(4).toString();
    r.customerRealName = query.value(5).toString();
    r.customerPhone = query.value(6).toString();
    r.customerAddress = query.value(7).toString();
    r.remark = query.value(8).toString();
    r.createRealName = query.value(9).toString();
    return r;
}

}  // namespace

bool ListTop(qint64* topId) {
    QSqlQuery query;
    if (!data::GetQuery(query, QStringLiteral(" select max(ID) from tb_DeliveryMain ")) ||
        !query.next())
        return false;
    *topId = query.value(0).isNull() ? -1 : query.value(0).toLongLong();
    return true;
}

bool ListCount(ListFilter filter, const QDateTime& now, qint64 topId, int* rows) {
    QVariantList params;
    QString sql;
    if (const auto bounds = ListBounds(filter, now)) {
        sql = QStringLiteral(
            " select count(*) from tb_DeliveryMain where DeliveryDate between ? and ? and ID <= "
            "? ");
        params << data::DateTimeParam(bounds->first) << data::DateTimeParam(bounds->second)
               << topId;
    } else {
        // count(*) alone is answered from the smallest index; the few notes stored since the
        // list was read are taken off in the same statement, so both see the same table.
        sql = QStringLiteral(
            " select (select count(*) from tb_DeliveryMain) -"
            " (select count(*) from tb_DeliveryMain where ID > ?) ");
        params << topId;
    }
    QSqlQuery query;
    if (!data::GetQuery(query, sql, params) || !query.next()) return false;
    *rows = query.value(0).toInt();
    return true;
}

QList<ListRow> ListWindow(ListFilter filter, const QDateTime& now, qint64 topId, qint64 below,
                          int offset, int limit, bool* ok) {
    QList<ListRow> rows;
    QVariantList params;
    const QString where = filterCondition(filter, now, &params);
    params << topId << below << limit << offset;
    QSqlQuery query;
    query.setForwardOnly(true);
    const bool ran =
        data::GetQuery(query,
                       " select" + kMainColumns + " from tb_DeliveryMain where " + where +
                           " ID <= ? and ID < ? order by ID desc limit ? offset ? ",
                       params);
    if (ok) *ok = ran;
    while (ran && query.next()) rows << listRowFrom(query);
    return rows;
}

std::optional<ListRow> ListRowByNumber(const QString& deliveryNO) {
    QSqlQuery query;
    if (!data::GetQuery(
            query,
            " select" + kMainColumns + " from tb_DeliveryMain where lower(DeliveryNO) = lower(?) ",
            {deliveryNO}) ||
        !query.next())
        return std::nullopt;
    return listRowFrom(query);
}

QStringList DeliveryNumbersBetween(const QDateTime& from, const QDateTime& to) {
    return data::GetColumnList(
        " select DeliveryNO from tb_DeliveryMain where DeliveryDate between ? and ? "
        " order by DeliveryDate, ID ",
        {data::DateTimeParam(from), data::DateTimeParam(to)});
}

QList<qint64> ListIds(ListFilter filter, const QDateTime& now, bool* ok, qint64 topId) {
    QString sql = QStringLiteral(" select ID from tb_DeliveryMain ");
    QVariantList params;
    if (const auto bounds = ListBounds(filter, now)) {
        sql += QStringLiteral(" where DeliveryDate between ? and ? ");
        params << data::DateTimeParam(bounds->first) << data::DateTimeParam(bounds->second);
    }
    if (topId >= 0) {
        sql +=
            params.isEmpty() ? QStringLiteral(" where ID <= ? ") : QStringLiteral(" and ID <= ? ");
        params << topId;
    }
    sql += QStringLiteral(" order by ID desc ");
    QList<qint64> ids;
    QSqlQuery query;
    query.setForwardOnly(true);
    const bool ran = data::GetQuery(query, sql, params);
    if (ok) *ok = ran;
    if (!ran) return ids;
    while (query.next()) ids << query.value(0).toLongLong();
    return ids;
}

QList<ListRow> ListRowsByIds(const QList<qint64>& ids) {
    QList<ListRow> rows;
    if (ids.isEmpty()) return rows;
    QVariantList params;
    for (qint64 id : ids) params << id;
    QSqlQuery query;
    if (!data::GetQuery(query,
                        " select" + kMainColumns + " from tb_DeliveryMain where ID in (" +
                            placeholders(ids.size()) + ") order by ID desc ",
                        params))
        return rows;
    while (query.next()) rows << listRowFrom(query);
    return rows;
}

bool DeleteDeliveriesById(const QList<qint64>& ids) {
    data::Transaction transaction;
    if (!transaction.isActive()) return false;
    constexpr int kChunk = 400;
    for (int start = 0; start < ids.size(); start += kChunk) {
        const QList<qint64> chunk = ids.mid(start, kChunk);
        QVariantList params;
        for (qint64 id : chunk) params << id;
        const QString in = " in (" + placeholders(chunk.size()) + ") ";
        if (!runStatement(" delete from tb_DeliveryDetail where DeliveryNO in "
                          "(select DeliveryNO from tb_DeliveryMain where ID" +
                              in + ") ",
                          params) ||
            !runStatement(" delete from tb_DeliveryMain where ID" + in, params))
            return false;
    }
    return transaction.commit();
}

QList<NoteLine> DeliveryLines(const QString& deliveryNO) {
    QList<NoteLine> rows;
    QSqlQuery query;
    if (!data::GetQuery(query,
                        " select Product, ProUnit, Num, Price, SubTotal, Remark "
                        " from tb_DeliveryDetail  where DeliveryNO = ? order by ID asc ",
                        {deliveryNO}))
        return rows;
    auto number = [&query](int column) {
        const QVariant v = query.value(column);
        return v.isNull() ? std::optional<Decimal>() : Decimal::fromDouble(v.toDouble());
    };
    while (query.next()) {
        NoteLine r;
        r.product = query.value(0).toString();
        r.unit = query.value(1).toString();
        if (const auto num = number(2)) r.quantity = num->toText();
        if (const auto price = number(3)) r.price = price->toFixed2();
        r.amount = number(4).value_or(Decimal()).toFixed2();
        r.remark = query.value(5).toString();
        rows << r;
    }
    return rows;
}

bool ReadNoteDatasets(const QString& deliveryNO, report::Dataset* main, report::Dataset* detail) {
    return readDataset("frxDsMain", "SELECT * FROM tb_DeliveryMain WHERE DeliveryNO = ?",
                       {deliveryNO}, main) &&
           readDataset("frxDsDetail",
                       "SELECT * FROM tb_DeliveryDetail WHERE DeliveryNO = ? ORDER BY ID",
                       {deliveryNO}, detail);
}

}  // namespace delivery
