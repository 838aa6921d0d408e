#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

#include "data/RowTable.h"

class QModelIndex;
class QTableView;

// The list grids of the master-data windows: column 0 "序号" with running numbers 1..N,
// column 1 "ID" (hidden) with the row's key, then the form's own columns. The rows live in
// a compact RowTable, so a list of 100,000 rows is one model, not one item per cell; a list
// that can grow to millions is paged (setPaged): only its count and the windows in view are
// read.
namespace ui {

// Where a long list reads its rows from, newest (highest key) first: the row count with the
// highest key at that moment, and the rows of one window. `below` is an exclusive upper bound
// of the keys (the last key of the window before, so the next window is found by key), then
// `offset` rows are skipped (0 when `below` is given).
struct ListPageSource {
    std::function<bool(int* rows, qint64* topId)> size;
    std::function<data::RowTable(qint64 topId, qint64 below, int offset, int limit, bool* ok)>
        window;
};

class ListGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `headers` are the form's own column headers (column 2 onward). Without `idColumn`
    // the grid has only "序号" and the given columns (the template file list).
    explicit ListGridModel(const QStringList& headers, bool idColumn = true,
                           QObject* parent = nullptr);

    void setHeaders(const QStringList& headers);
    // Replaces all rows; the table's column count must match the headers.
    void setRows(data::RowTable rows);
    // Lists the rows of `source` that exist now (keys up to the highest one), reading only
    // the count at once and the rows in windows as the view shows them; false when the
    // count could not be read (the list is then empty).
    bool setPaged(ListPageSource source);
    void clear();

    qint64 rowId(int row) const;
    // Text of a grid cell as shown (running number, ID, or the form's own column).
    QString cellText(int row, int column) const;
    int firstTextColumn() const { return idColumn_ ? 2 : 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static constexpr int kPageRows = 128;
    static constexpr int kMaxPages = 32;

private:
    // The window holding `row` and the row's place in it; null when unreadable.
    const data::RowTable* pageOf(int row, int* local) const;

    QStringList headers_;
    bool idColumn_;
    data::RowTable rows_;
    // Paged lists
    ListPageSource source_;
    bool paged_ = false;
    int pagedCount_ = 0;
    qint64 topId_ = 0;
    mutable QHash<int, data::RowTable> pages_;
    mutable QList<int> pageOrder_;  // oldest read first
};

// Read-only, whole-row single selection, user-resizable columns, alternating rows, bold
// header, fixed row heights. `widths` are the starting widths of all columns from column 0; a
// width of -1 hides the column (the ID column). The master-data lists and the statistics
// results are set up here (the note list and the editor's lines have settings of their own).
void SetupListGrid(QTableView* view, QAbstractItemModel* model, const QList<int>& widths);

// Calls `handler` with the chosen row's index when the user clicks a row, drags the
// mouse to another row or moves there with the keyboard (arrows, Page Up/Down, Home/End,
// typing), as a grid's click does; so the edit boxes and buttons always act on the
// highlighted row. A click may call it twice for the same row. Call it
// after SetupListGrid (the view needs its model).
void ConnectRowClick(QTableView* view, QObject* context,
                     std::function<void(const QModelIndex&)> handler);

// Cell alignment of every grid but the editor's: column 0 centred, all cells centred
// vertically, other columns left.
Qt::Alignment ListCellAlignment(int column);

}  // namespace ui
