/*
 * Backs the note list view with rows read lazily from the store. reload fixes the highest key
 * topId_ and reads the first window. finishCount then counts the total, either from a zero-delay
 * timer or when the owner asks. Rows above topId_ that this program stores later sit in added_ and
 * show first, newest on top. The rest come from windows of kPageSize cached in pages_, and
 * pageOrder_ drops the oldest window beyond kMaxPages. rowAt maps a view row onto either part, and
 * data formats its fields per column.
 */
#include "delivery/DeliveryListModel.h"

#include <QTimer>

#include "delivery/MoneyText.h"

namespace delivery {

DeliveryListModel::DeliveryListModel(QObject* parent) : QAbstractTableModel(parent) {}

bool DeliveryListModel::reload(ListFilter filter, const QDateTime& now) {
    // The top key is read first, so the first window and the later count both stop at the same
    // key. A top below zero reads no window.
    qint64 top = -1;
    bool ok = ListTop(&top);
    QList<ListRow> first;
    if (ok && top >= 0) first = ListWindow(filter, now, top, top + 1, 0, kPageSize, &ok);
    // Everything is read before the reset begins, so the view never sees a half-reset model.
    beginResetModel();
    filter_ = filter;
    now_ = now;
    topId_ = ok ? top : -1;
    added_.clear();
    pages_.clear();
    pageOrder_.clear();
    counted_ = ok ? static_cast<int>(first.size()) : 0;
    // A window that is not full holds every listed note: nothing left to count.
    countPending_ = ok && first.size() == kPageSize;
    if (ok) {
        pages_.insert(0, std::move(first));
        pageOrder_ << 0;
    }
    // Each reload gets its own number; a timer left from an earlier reload finds the number
    // changed and does nothing.
    const int reload = ++reloads_;
    endResetModel();
    if (countPending_ && !countWhenAsked_) {
        QTimer::singleShot(0, this, [this, reload] {
            if (reload == reloads_) finishCount();
        });
    }
    return ok;
}

void DeliveryListModel::finishCount() {
    if (!countPending_) return;
    countPending_ = false;
    int rows = 0;
    // Notes deleted since the first window leave its rows as they were read.
    if (ListCount(filter_, now_, topId_, &rows) && rows > counted_) {
        // New rows go after the added rows and the rows already counted, e.g. with 2 added, 128
        // counted and a count of 500, rows 130 to 501 are inserted.
        const int at = static_cast<int>(added_.size()) + counted_;
        beginInsertRows({}, at, at + rows - counted_ - 1);
        counted_ = rows;
        endInsertRows();
    }
    // Emitted even when the count failed or found no more rows, so the owner always learns that
    // the count is settled.
    emit counted();
}

bool DeliveryListModel::addStored(const QString& deliveryNO) {
    const std::optional<ListRow> row = ListRowByNumber(deliveryNO);
    // A note at or below topId_ is already among the counted rows, so only newer notes are added.
    // Even then, the filter's date bounds, when it has any, must hold the note's date.
    if (!row || row->id <= topId_) return false;
    if (const auto bounds = ListBounds(filter_, now_)) {
        if (row->deliveryDate < bounds->first || row->deliveryDate > bounds->second) return false;
    }
    // added_ is kept oldest first, so the newest note, appended last, is the one shown at row 0.
    beginInsertRows({}, 0, 0);
    added_ << *row;
    endInsertRows();
    return true;
}

int DeliveryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(added_.size()) + counted_;
}

int DeliveryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const QList<ListRow>* DeliveryListModel::page(int pageNo) const {
    auto it = pages_.constFind(pageNo);
    if (it != pages_.constEnd()) return &*it;
    // After the window before, the next one is found by key; a jump skips rows.
    qint64 below = topId_ + 1;
    // By position, window n starts n times kPageSize rows below topId_, e.g. window 3 starts at
    // offset 384.
    int offset = pageNo * kPageSize;
    const auto before = pages_.constFind(pageNo - 1);
    // A full window before gives its last key, and the next window continues below that key with
    // no offset.
    if (before != pages_.constEnd() && before->size() == kPageSize) {
        below = before->last().id;
        offset = 0;
    }
    bool ok = false;
    QList<ListRow> rows = ListWindow(filter_, now_, topId_, below, offset, kPageSize, &ok);
    // A failed read returns null and caches nothing, so the next call tries again.
    if (!ok) return nullptr;
    // The window dropped is the one fetched longest ago, however recently it was shown; the first
    // window read by reload counts as fetched too.
    if (pageOrder_.size() >= kMaxPages) pages_.remove(pageOrder_.takeFirst());
    pageOrder_ << pageNo;
    return &*pages_.insert(pageNo, std::move(rows));
}

const ListRow* DeliveryListModel::rowAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    const int added = static_cast<int>(added_.size());
    // added_ is shown reversed: the note added last is at row 0.
    if (row < added) return &added_.at(added - 1 - row);
    row -= added;
    const QList<ListRow>* rows = page(row / kPageSize);
    const int pos = row % kPageSize;
    // Notes deleted since the reload leave the end of the list empty.
    return rows && pos < rows->size() ? &rows->at(pos) : nullptr;
}

QList<qint64> DeliveryListModel::ids() const {
    QList<qint64> keys;
    for (auto it = added_.crbegin(); it != added_.crend(); ++it) keys << it->id;
    // Added keys come first, newest first, matching rowAt; then the stored keys up to topId_ are
    // read from the database.
    if (topId_ >= 0) keys << ListIds(filter_, now_, nullptr, topId_);
    return keys;
}

QString DeliveryListModel::dateText(const QDateTime& when) {
    if (!when.isValid()) return QString();
    // A time of exactly 00:00:00 prints the date alone.
    if (when.time() == QTime(0, 0)) return when.toString(QStringLiteral("yyyy/M/d"));
    return when.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

QVariant DeliveryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Only the display and tool tip roles return text, so a tool tip repeats the cell text.
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // The sequence column is the 1-based row number and needs no row to be read.
    if (index.column() == ColNumber) return index.row() + 1;
    const ListRow* r = rowAt(index.row());
    if (!r) return {};
    switch (index.column()) {
        case ColDeliveryNO:
            return r->deliveryNO;
        case ColDate:
            return dateText(r->deliveryDate);
        case ColTotal:
            return FormatFixed2(r->totalMoney);
        case ColCustomer:
            return r->customerName;
        case ColContact:
            return r->customerRealName;
        case ColPhone:
            return r->customerPhone;
        case ColAddress:
            return r->customerAddress;
        case ColRemark:
            return r->remark;
        case ColCreator:
            return r->createRealName;
        default:
            return {};
    }
}

QVariant DeliveryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return headers().at(section);
}

QStringList DeliveryListModel::headers() {
    return {QStringLiteral("序号"),     QStringLiteral("送货单号"), QStringLiteral("送货日期"),
            QStringLiteral("总金额"),   QStringLiteral("客户名称"), QStringLiteral("联 系 人"),
            QStringLiteral("联系电话"), QStringLiteral("送货地址"), QStringLiteral("送货单备注"),
            QStringLiteral("制单人员")};
}

QList<int> DeliveryListModel::columnWidths() {
    // The phone column is wide enough for an 11-digit mobile number in the interface font.
    return {50, 110, 150, 80, 200, 80, 110, 150, 130, 80};
}

}  // namespace delivery
