#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "delivery/DeliveryStore.h"
#include "stats/StatStore.h"

// The result grids of the statistics windows as table models: a view asks only for the
// cells it paints, so 200,000 notes cost a list of keys, not a widget or item per cell.
namespace stats {

// The value of an amount, price or quantity cell as a number (for the export); no value
// for text cells.
inline constexpr int kNumberRole = Qt::UserRole + 1;

// Fixed headers and starting widths; column 0 is the running number "序号".
class StatTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StatTableModel(QStringList headers, QList<int> widths, QObject* parent = nullptr);

    const QList<int>& columnWidths() const { return widths_; }
    QStringList headers() const { return headers_; }

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    // Display text (role DisplayRole) or number (kNumberRole) of a cell of column >= 1.
    virtual QVariant cell(int row, int column, int role) const = 0;

private:
    QStringList headers_;
    QList<int> widths_;
};

// The notes of the delivery statistics. Keys, dates and totals are held for all rows (the
// count, total and chart need them); the other columns are read in pages as they are shown.
class DeliveryStatModel : public StatTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 128;
    static constexpr int kMaxPages = 64;

    explicit DeliveryStatModel(QObject* parent = nullptr);
    void setKeys(DeliveryKeys keys);
    const DeliveryKeys& keys() const { return keys_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The note number of a row ("" when the note was deleted meanwhile).
    QString deliveryNO(int row) const;

protected:
    QVariant cell(int row, int column, int role) const override;

private:
    const NoteTexts& rowAt(int row) const;

    DeliveryKeys keys_;
    mutable QHash<int, QList<NoteTexts>> pages_;
    mutable QList<int> pageOrder_;  // oldest fetched first
};

// The lines of one note.
class DetailLinesModel : public StatTableModel {
    Q_OBJECT
public:
    explicit DetailLinesModel(QObject* parent = nullptr);
    void setLines(const QString& deliveryNO, QList<delivery::NoteLine> lines);
    int rowCount(const QModelIndex& parent = {}) const override;

protected:
    QVariant cell(int row, int column, int role) const override;

private:
    QString deliveryNO_;
    QList<delivery::NoteLine> lines_;
};

// The product, unit and price groups of the sales statistics.
class SaleStatModel : public StatTableModel {
    Q_OBJECT
public:
    explicit SaleStatModel(QObject* parent = nullptr);
    void setGroups(QList<SaleGroup> groups);
    const QList<SaleGroup>& groups() const { return groups_; }
    int rowCount(const QModelIndex& parent = {}) const override;

protected:
    QVariant cell(int row, int column, int role) const override;

private:
    QList<SaleGroup> groups_;
};

}  // namespace stats
