#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <memory>

#include "masterdata/ProductSearchIndex.h"
#include "masterdata/ProductStore.h"

namespace delivery {

// The picker's rows: the first page of matches, further pages as the view scrolls towards
// them, so the list is never cut and never read whole. The matches come from the catalogue's
// search index. Over a large catalogue a search runs in a thread of its own, a moment after
// the last keystroke, and a search that a newer keystroke made stale is abandoned; the rows
// then follow when the answer is there. While the catalogue is still being read, the newest
// products are searched and the search is repeated once the index is ready.
class ProductPickerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;
    enum Column { ColNumber, ColCode, ColName, ColUnit, ColPrice, ColRemark, ColumnCount };

    explicit ProductPickerModel(QObject* parent = nullptr);
    ~ProductPickerModel() override;

    // Lists the products matching the trimmed text; an empty text lists all.
    void search(const QString& text);
    // Catalogues with more products than this are searched in the background.
    void setSearchApartFrom(int products) { searchApartFrom_ = products; }
    // The pause after a keystroke before a background search starts.
    void setDelay(int ms) { delay_.setInterval(ms); }

    // Answers a search still waiting or running at once (a product is about to be taken).
    void finishNow();

    // -1 while unknown (the catalogue is still being read).
    int matchCount() const { return matchCount_; }
    // Whether the rows shown answer the text last given to search().
    bool isCurrent() const { return current_; }
    // Whether only the newest products were searched (the index is not ready yet).
    bool isPartial() const { return partial_; }
    const masterdata::Product* product(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static QStringList headers();
    static QList<int> columnWidths();

signals:
    // New rows for the text last searched.
    void searched();

private:
    void searchApart();
    void show(const QList<qint64>& ids, int count, bool partial);

    QString text_;
    QString needle_;                      // text_ folded
    masterdata::ProductSearchView view_;  // what the rows shown were found in
    QList<masterdata::Product> rows_;
    int matchCount_ = 0;
    bool current_ = true;
    bool partial_ = false;
    int searchApartFrom_ = 50000;
    QTimer delay_;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<quint64>> generation_;
};

}  // namespace delivery
