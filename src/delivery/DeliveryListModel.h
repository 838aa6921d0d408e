#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>

#include "delivery/DeliveryStore.h"

namespace delivery {

// The list of stored notes for a view. On reload only the keys of the listed notes are read
// (a few hundred kilobytes for 200,000 notes); the rows themselves are read in pages of
// kPageSize as the view shows them, and only a bounded number of pages is kept.
class DeliveryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 128;
    static constexpr int kMaxPages = 64;
    enum Column {
        ColNumber,
        ColDeliveryNO,
        ColDate,
        ColTotal,
        ColCustomer,
        ColContact,
        ColPhone,
        ColAddress,
        ColRemark,
        ColCreator,
        ColumnCount
    };

    explicit DeliveryListModel(QObject* parent = nullptr);

    // Reads the keys of the notes `filter` lists on the day `now`; false when the query failed
    // (the list is then empty).
    bool reload(ListFilter filter, const QDateTime& now);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The row `row` (read on demand); null when out of range or deleted meanwhile.
    const ListRow* rowAt(int row) const;
    // Keys of every listed note, in list order.
    const QList<qint64>& ids() const { return ids_; }

    static QStringList headers();
    static QList<int> columnWidths();
    // The date as the list shows it; the time is left out at exactly midnight.
    static QString dateText(const QDateTime& when);

private:
    const QList<ListRow>& page(int pageNo) const;

    QList<qint64> ids_;
    mutable QHash<int, QList<ListRow>> pages_;
    mutable QHash<int, QHash<qint64, int>> pageIndex_;  // id -> position in its page
    mutable QList<int> pageOrder_;                      // oldest fetched first
};

}  // namespace delivery
