/*
 * Serves the master-data list grids as a Qt table model over a RowTable, and sets up and wires the
 * table views that show them. The rows are either held whole in rows_ or, after setPaged, read
 * from a ListPageSource: the count is read once, and pageOf fetches 128-row windows during
 * painting, keeping at most 32 and dropping the one read longest ago. Column 0 is worked out from
 * the row number and column 1 (with idColumn_) from the row's key. The remaining columns come from
 * the table's text. ConnectRowClick passes on the view's clicks, and also current-row changes that
 * UserRowMoves marks as made by the user.
 */
#include "ui/ListGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace ui {
namespace {

// Tells whether the view's current row is being moved by the user: a key press, or the
// mouse held down (a click, or a press dragged to another row, after which the view sends
// no click). Focus coming in also sets a current row (Tab into the grid); that is no
// choice of the user's.
class UserRowMoves : public QObject {
public:
    // Key and focus events reach the view itself, while a scroll area's mouse presses reach its
    // viewport, so both get the filter. Having the view as parent ties the filter's lifetime to
    // the view.
    explicit UserRowMoves(QTableView* view) : QObject(view) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // Read by the currentRowChanged handler in ConnectRowClick. It is true from a press to the
    // matching release, and focus changes clear it, so a current row set by focus coming in does
    // not count.
    bool active = false;

protected:
    // A filter sees each event before the view does, so active is already set when the view moves
    // its current row in answer to the press. Returning false leaves every event to the view as
    // usual.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
                active = true;
                break;
            case QEvent::KeyRelease:
            case QEvent::MouseButtonRelease:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                active = false;
                break;
            default:
                break;
        }
        return false;
    }
};

}  // namespace

// Starts unpaged, with an empty table that has one column per header.
ListGridModel::ListGridModel(const QStringList& headers, bool idColumn, QObject* parent)
    : QAbstractTableModel(parent),
      headers_(headers),
      idColumn_(idColumn),
      rows_(static_cast<int>(headers.size())) {}

// source_ is left as it is, but nothing reads it while paged_ is false.
void ListGridModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    paged_ = false;
    pages_.clear();
    pageOrder_.clear();
    rows_ = data::RowTable(static_cast<int>(headers.size()));
    endResetModel();
}

// begin/endResetModel around the change make attached views drop their indexes. The cached windows
// are cleared because they belong to whatever was listed before.
void ListGridModel::setRows(data::RowTable rows) {
    beginResetModel();
    paged_ = false;
    source_ = {};
    pages_.clear();
    pageOrder_.clear();
    rows_ = std::move(rows);
    endResetModel();
}

// The count and the top key are read before anything is reset, so when a function is missing or
// size fails, false is returned with the model unchanged. topId_ fixes the newest key at this
// moment, so rows added later never shift the windows.
bool ListGridModel::setPaged(ListPageSource source) {
    int count = 0;
    qint64 top = 0;
    // Short-circuit: size is called only when both functions are set.
    if (!source.size || !source.window || !source.size(&count, &top)) return false;
    beginResetModel();
    rows_ = data::RowTable(static_cast<int>(headers_.size()));
    pages_.clear();
    pageOrder_.clear();
    paged_ = true;
    source_ = std::move(source);
    pagedCount_ = count;
    topId_ = top;
    endResetModel();
    return true;
}

void ListGridModel::clear() { setRows(data::RowTable(static_cast<int>(headers_.size()))); }

// Members are mutable because this const method fills the window cache while the view paints.
const data::RowTable* ListGridModel::pageOf(int row, int* local) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    if (!paged_) {
        *local = row;
        return &rows_;
    }
    // With kPageRows 128, row 300 lies in window 2 (300 / 128) at place 44 (300 % 128).
    const int pageNo = row / kPageRows;
    *local = row % kPageRows;
    auto it = pages_.constFind(pageNo);
    // When window 1 is cached and full, window 2 asks for keys below window 1's last key with
    // offset 0. Otherwise, for example after scrolling straight to row 300, it asks for keys below
    // topId_ + 1 and skips 256 rows.
    if (it == pages_.constEnd()) {
        // After the window before, the next one is found by key; a jump skips rows.
        qint64 below = topId_ + 1;
        int offset = pageNo * kPageRows;
        const auto before = pages_.constFind(pageNo - 1);
        if (before != pages_.constEnd() && before->rowCount() == kPageRows) {
            below = before->id(kPageRows - 1);
            offset = 0;
        }
        bool ok = false;
        data::RowTable window = source_.window(topId_, below, offset, kPageRows, &ok);
        // A failed read caches nothing, so the next call tries again.
        if (!ok) return nullptr;
        // Eviction follows the order of reading, not of use. pageOrder_ and pages_ always hold the
        // same window numbers.
        if (pageOrder_.size() >= kMaxPages) pages_.remove(pageOrder_.takeFirst());
        pageOrder_ << pageNo;
        it = pages_.insert(pageNo, std::move(window));
    }
    // Rows deleted since the count leave the end of the list empty.
    return *local < it->rowCount() ? &*it : nullptr;
}

qint64 ListGridModel::rowId(int row) const {
    int local = 0;
    const data::RowTable* table = pageOf(row, &local);
    // 0 for rows out of range, unreadable, or past the rows the window returned.
    return table ? table->id(local) : 0;
}

QString ListGridModel::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    // Needs no read: row 0 shows "1".
    if (column == 0) return QString::number(row + 1);
    int local = 0;
    const data::RowTable* table = pageOf(row, &local);
    if (!table) return {};
    if (idColumn_ && column == 1) return QString::number(table->id(local));
    // With idColumn_ the form's first column is grid column 2; without it, grid column 1. Either
    // way c is 0.
    const int c = column - firstTextColumn();
    if (c < 0 || c >= table->columnCount()) return {};
    return table->text(local, c);
}

int ListGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // In paged mode the count from setPaged stands even when fewer rows come back. pageOf returns
    // null for the missing ones, and they show empty.
    return paged_ ? pagedCount_ : rows_.rowCount();
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : firstTextColumn() + static_cast<int>(headers_.size());
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(ListCellAlignment(index.column()));
    return {};
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("序号");
    if (idColumn_ && section == 1) return QStringLiteral("ID");
    const int c = section - firstTextColumn();
    return c >= 0 && c < headers_.size() ? QVariant(headers_.at(c)) : QVariant();
}

Qt::Alignment ListCellAlignment(int column) {
    return column == 0 ? (Qt::AlignHCenter | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}

void SetupListGrid(QTableView* view, QAbstractItemModel* model, const QList<int>& widths) {
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->hide();
    // Uniform row heights: the view never measures 100,000 rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the font's line height plus 10 px, taken from the view's font at this
    // call.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 10);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);  // no blank strip on wide screens
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    // Widths past the model's last column are ignored. Any negative width hides its column.
    for (int c = 0; c < widths.size() && c < model->columnCount(); ++c) {
        if (widths[c] < 0) {
            view->setColumnHidden(c, true);
        } else {
            view->setColumnWidth(c, widths[c]);
        }
    }
}

void ConnectRowClick(QTableView* view, QObject* context,
                     std::function<void(const QModelIndex&)> handler) {
    // A click comes here directly, and the press that starts it may also change the current row
    // through the handler below. That is the case in which one click calls the handler twice.
    QObject::connect(view, &QAbstractItemView::clicked, context, handler);
    // Parented to the view by its constructor, so the lambda's raw pointer lives as long as the
    // view does.
    auto* moves = new UserRowMoves(view);
    // selectionModel() exists only once the view has a model, hence the order after SetupListGrid.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, context,
                     [moves, handler](const QModelIndex& current, const QModelIndex&) {
                         // Current-row changes that the user did not make are dropped, such as
                         // focus coming in, a model reset or code setting the index. An invalid
                         // index (the current row cleared) is never passed on.
                         if (moves->active && current.isValid()) handler(current);
                     });
}

}  // namespace ui
