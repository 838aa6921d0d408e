#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <memory>

#include "masterdata/ProductStore.h"

namespace delivery {

// Where the picker's products come from: the products whose code or name contains a text,
// newest first. The one door to the product search, so it can be made faster (or replaced
// in a test) without touching the picker.
class ProductMatches {
public:
    virtual ~ProductMatches() = default;
    // How many products match.
    virtual int count(const QString& text) = 0;
    // `limit` matches from position `offset` on.
    virtual QList<masterdata::Product> fetch(const QString& text, int offset, int limit) = 0;
};

// The product table through masterdata's search.
std::unique_ptr<ProductMatches> CatalogueMatches();

// The picker's rows: the first page of matches at once, further pages as the view scrolls
// towards them, so the list is never cut and never read whole.
class ProductPickerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;
    enum Column { ColNumber, ColCode, ColName, ColUnit, ColPrice, ColRemark, ColumnCount };

    explicit ProductPickerModel(QObject* parent = nullptr);
    ~ProductPickerModel() override;

    void setMatches(std::unique_ptr<ProductMatches> matches);
    // Lists the products matching the trimmed text; an empty text lists all.
    void search(const QString& text);
    int matchCount() const { return matchCount_; }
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

private:
    std::unique_ptr<ProductMatches> matches_;
    QString text_;
    QList<masterdata::Product> rows_;
    int matchCount_ = 0;
};

}  // namespace delivery
