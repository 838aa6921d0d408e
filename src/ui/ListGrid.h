#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

#include "data/RowTable.h"

class QModelIndex;
class QTableView;

// The list grids of the master-data windows: column 0 "序号" with running numbers 1..N,
// column 1 "ID" (hidden) with the row's key, then the form's own columns. The rows live in
// a compact RowTable, so a list of 100,000 rows is one model, not one item per cell.
namespace ui {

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
    void clear();

    const data::RowTable& rows() const { return rows_; }
    qint64 rowId(int row) const { return rows_.id(row); }
    // Text of a grid cell as shown (running number, ID, or the form's own column).
    QString cellText(int row, int column) const;
    int firstTextColumn() const { return idColumn_ ? 2 : 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList headers_;
    bool idColumn_;
    data::RowTable rows_;
};

// Read-only, whole-row single selection, user-resizable columns, alternating rows, bold
// header. `widths` are the starting widths of all columns from column 0; a width of -1
// hides the column (the ID column).
void SetupListGrid(QTableView* view, ListGridModel* model, const QList<int>& widths);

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
