#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// Rows of a master-data list held compactly: one key per row and every cell
// text in one shared buffer. A list of 100,000 customers costs a few megabytes
// this way instead of one heap object per cell, and a view can read any cell
// without another query.
namespace data {

class RowTable {
public:
    explicit RowTable(int columns = 0) : columns_(columns) {}

    int rowCount() const { return static_cast<int>(ids_.size()); }
    int columnCount() const { return columns_; }
    qint64 id(int row) const { return ids_.at(row); }
    QString text(int row, int column) const;

    void reserve(int rows);
    void append(qint64 id, const QStringList& texts);

private:
    int columns_;
    QList<qint64> ids_;
    QString buffer_;
    QList<qint64> ends_;  // end of cell (row * columns_ + column) in buffer_
};

// The text a list shows for a field's value; numbers in plain decimal notation.
QString CellText(const QVariant& value);

// Runs `sql` (a query whose first column is the row key and whose next
// `columns` columns are the texts to keep) and collects every row. `ok` (when
// given) tells whether the query ran; a failure is reported by the data layer
// as "GetQuery".
RowTable LoadRows(const QString& sql, const QVariantList& params, int columns, bool* ok = nullptr);

}  // namespace data
