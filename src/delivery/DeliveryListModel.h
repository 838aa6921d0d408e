#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>

#include "delivery/DeliveryStore.h"

namespace delivery {

// The list of stored notes for a view. A reload reads the highest key at that moment and the
// first window of rows; how many notes the filter lists is counted right after, once the first
// screen can be shown (counting millions of notes takes longer than showing them). The other
// rows are read in windows of kPageSize as the view shows them (by key after the window
// before, by position on a jump), and only a bounded number of windows is kept. Notes this
// program stores afterwards are put on top without a reload; notes stored by others show after
// the next reload.
class DeliveryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 128;
    static constexpr int kMaxPages = 32;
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

    // Lists the notes `filter` lists on the day `now`; false when the query failed (the list
    // is then empty).
    bool reload(ListFilter filter, const QDateTime& now);
    // Puts the just stored note `deliveryNO` on top of the list when the filter lists it;
    // true when it was added.
    bool addStored(const QString& deliveryNO);
    // Whether the count of the last reload is in; until then rowCount() covers the rows read.
    bool countKnown() const { return !countPending_; }
    // Counts now when the count of the last reload is still to come.
    void finishCount();
    // Left to itself the model counts as soon as the events are next handled; an owner that
    // knows better when (after the first screen is painted) asks with finishCount() instead.
    void setCountWhenAsked(bool asked) { countWhenAsked_ = asked; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The row `row` (read on demand); null when out of range or deleted meanwhile.
    const ListRow* rowAt(int row) const;
    // Keys of every listed note, in list order (read from the database: for deleting them).
    QList<qint64> ids() const;

    static QStringList headers();
    static QList<int> columnWidths();
    // The date as the list shows it; the time is left out at exactly midnight.
    static QString dateText(const QDateTime& when);

signals:
    // The count of the last reload is in (rowCount() is then complete).
    void counted();

private:
    const QList<ListRow>* page(int pageNo) const;

    ListFilter filter_ = ListFilter::All;
    QDateTime now_;
    int counted_ = 0;  // notes with keys up to topId_ the filter lists
    bool countPending_ = false;
    int reloads_ = 0;  // a count asked for by an earlier reload is not taken
    bool countWhenAsked_ = false;
    qint64 topId_ = -1;     // the highest key at the reload
    QList<ListRow> added_;  // stored since the reload, oldest first; shown on top
    mutable QHash<int, QList<ListRow>> pages_;
    mutable QList<int> pageOrder_;  // oldest fetched first
};

}  // namespace delivery
