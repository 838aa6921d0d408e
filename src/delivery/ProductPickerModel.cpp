/*
 * Supplies the picker's rows. search() folds the text and takes one of four routes: no index
 * (empty rows), an index still loading (newest products only, partial, count unknown), a small
 * view (searched at once), or a large view (searched on a worker thread after a short delay). A
 * shared generation counter is bumped on every search; a background run polls it to cancel, and
 * its result is applied on the model's thread only if the counter is still unchanged. show() turns
 * ids into products and updates the rows in place, and fetchMore pages further from the same view_
 * that produced the first page.
 */
#include "delivery/ProductPickerModel.h"

#include <algorithm>

#include "delivery/Decimal.h"

namespace delivery {

using masterdata::ProductSearchIndex;

ProductPickerModel::ProductPickerModel(QObject* parent)
    : QAbstractTableModel(parent), generation_(std::make_shared<std::atomic<quint64>>(0)) {
    // One thread only: background searches run one after another, never side by side.
    pool_.setMaxThreadCount(1);
    delay_.setSingleShot(true);
    delay_.setInterval(15);
    connect(&delay_, &QTimer::timeout, this, &ProductPickerModel::searchApart);
    // Once the catalogue has been read, a search answered from the newest products alone is
    // asked again.
    connect(
        &ProductSearchIndex::instance(), &ProductSearchIndex::ready, this,
        [this] {
            // The search is repeated only when the last answer was partial. The queued connection
            // runs it after the ready signal's emitter has returned.
            if (partial_) search(text_);
        },
        Qt::QueuedConnection);
    // The catalogue is read while the editor opens, not with the first keystroke.
    ProductSearchIndex::instance().refresh();
}

ProductPickerModel::~ProductPickerModel() {
    // The counter is bumped first so a running search cancels at its next check. The wait then
    // ensures no task is still using the model once it is gone.
    ++*generation_;
    pool_.waitForDone();
}

void ProductPickerModel::search(const QString& text) {
    text_ = text.trimmed();
    needle_ = ProductSearchIndex::fold(text_);
    ++*generation_;  // a search still running is stale now
    delay_.stop();
    ProductSearchIndex& index = ProductSearchIndex::instance();
    if (!index.refresh()) {
        // When refresh() fails, the rows are emptied, with a count of 0 and not partial.
        show({}, 0, false);
        return;
    }
    if (!index.isReady()) {
        // The catalogue is still being read: the newest products are searched meanwhile.
        const QList<qint64> ids = index.search(text_, kPageSize);
        // Clearing view_ keeps canFetchMore false for these rows.
        view_ = {};
        show(ids, -1, true);
        return;
    }
    view_ = index.view();
    // Views no larger than searchApartFrom_ (50000 unless set) are answered synchronously, with no
    // delay.
    if (view_.size() <= searchApartFrom_) {
        const masterdata::ProductSearchView::Result r = view_.run(needle_, kPageSize, true);
        show(r.ids, r.count, false);
        return;
    }
    // The rows shown stay until the answer comes.
    current_ = false;
    delay_.start();
}

void ProductPickerModel::finishNow() {
    if (current_) return;
    ++*generation_;
    delay_.stop();
    const masterdata::ProductSearchView::Result r = view_.run(needle_, kPageSize, true);
    show(r.ids, r.count, false);
}

void ProductPickerModel::searchApart() {
    // The generation, view and needle are copied here on the model's thread, so the task reads
    // none of the members.
    const quint64 mine = *generation_;
    const std::shared_ptr<std::atomic<quint64>> generation = generation_;
    const masterdata::ProductSearchView view = view_;
    const QString needle = needle_;
    pool_.start([this, generation, mine, view, needle] {
        const masterdata::ProductSearchView::Result r =
            view.run(needle, kPageSize, true, [&] { return *generation != mine; });
        if (r.cancelled) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, mine, r] {
                // Checked again on the model's thread: a search started after the task finished
                // makes this answer stale, and it is dropped.
                if (*generation == mine) show(r.ids, r.count, false);
            },
            Qt::QueuedConnection);
    });
}

void ProductPickerModel::show(const QList<qint64>& ids, int count, bool partial) {
    // Only the first page is read from the table: by key, newest first.
    QList<masterdata::Product> found = masterdata::ProductsByIds(ids);
    partial_ = partial;
    current_ = true;
    // A count of -1 stays unknown. Otherwise the count is at least the number of products found.
    matchCount_ = count < 0 ? -1 : std::max<int>(count, static_cast<int>(found.size()));
    // For example, 50 ids of which 48 were found lower the count by 2.
    if (!partial && found.size() < ids.size())
        matchCount_ -= static_cast<int>(ids.size() - found.size());  // deleted meanwhile
    // The view's rows are kept: only the texts change, and rows are added or removed at the
    // end.
    const int before = static_cast<int>(rows_.size());
    const int after = static_cast<int>(found.size());
    // Going from 50 rows to 3: rows 3 to 49 are removed, rows 0 to 2 get new contents, and nothing
    // is inserted.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_.resize(after);
        endRemoveRows();
    }
    const int common = std::min(before, after);
    for (int r = 0; r < common; ++r) rows_[r] = found.at(r);
    if (common > 0) emit dataChanged(index(0, 0), index(common - 1, ColumnCount - 1));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        rows_ << found.mid(before);
        endInsertRows();
    }
    // Emitted after the rows are in place, so a listener sees the new rows.
    emit searched();
}

const masterdata::Product* ProductPickerModel::product(int row) const {
    return row >= 0 && row < rows_.size() ? &rows_.at(row) : nullptr;
}

int ProductPickerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ProductPickerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProductPickerModel::data(const QModelIndex& index, int role) const {
    const masterdata::Product* p = product(index.row());
    if (!p) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case ColNumber:
            return index.row() + 1;
        case ColCode:
            return p->code;
        case ColName:
            return p->name;
        case ColUnit:
            return p->unit;
        case ColPrice:
            return Decimal::fromDouble(p->price).toFixed2();
        case ColRemark:
            return p->remark;
        default:
            return {};
    }
}

QVariant ProductPickerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return headers().at(section);
}

bool ProductPickerModel::canFetchMore(const QModelIndex& parent) const {
    // No paging while a search is pending, while the answer is partial, or without a view. Paging
    // stops once the rows reach matchCount_.
    return !parent.isValid() && current_ && !partial_ && !view_.isNull() &&
           rows_.size() < matchCount_;
}

void ProductPickerModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Further pages come from the same state of the catalogue as the first one.
    const int first = static_cast<int>(rows_.size());
    // The search is run again up to first + kPageSize and the loaded prefix is dropped. With 50
    // rows loaded, it runs for 100 and keeps ids 50 to 99.
    const QList<qint64> ids = view_.run(needle_, first + kPageSize, false).ids.mid(first);
    const QList<masterdata::Product> more = masterdata::ProductsByIds(ids);
    if (more.isEmpty()) {
        // Capping the count at the loaded rows turns canFetchMore false, so the view stops asking.
        matchCount_ = first;  // fewer than counted: deleted meanwhile
        return;
    }
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    rows_ << more;
    endInsertRows();
}

QStringList ProductPickerModel::headers() {
    return {QStringLiteral("序号"), QStringLiteral("助记码"), QStringLiteral("名称及规格"),
            QStringLiteral("单位"), QStringLiteral("单价"),   QStringLiteral("明细备注")};
}

QList<int> ProductPickerModel::columnWidths() { return {50, 100, 200, 70, 100, 100}; }

}  // namespace delivery
