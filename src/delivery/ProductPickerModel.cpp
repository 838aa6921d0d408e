#include "delivery/ProductPickerModel.h"

#include <limits>

#include "delivery/Decimal.h"
#include "masterdata/ProductSearchIndex.h"

namespace delivery {
namespace {

// The catalogue's in-memory search index answers with keys, newest first; the rows of
// one page are read by key.
class Catalogue : public ProductMatches {
public:
    int count(const QString& text) override {
        return static_cast<int>(masterdata::ProductSearchIndex::instance()
                                    .search(text.trimmed(), std::numeric_limits<int>::max())
                                    .size());
    }
    QList<masterdata::Product> fetch(const QString& text, int offset, int limit) override {
        const QList<qint64> ids =
            masterdata::ProductSearchIndex::instance().search(text.trimmed(), offset + limit);
        return masterdata::ProductsByIds(ids.mid(offset));
    }
};

}  // namespace

std::unique_ptr<ProductMatches> CatalogueMatches() { return std::make_unique<Catalogue>(); }

ProductPickerModel::ProductPickerModel(QObject* parent)
    : QAbstractTableModel(parent), matches_(CatalogueMatches()) {}

ProductPickerModel::~ProductPickerModel() = default;

void ProductPickerModel::setMatches(std::unique_ptr<ProductMatches> matches) {
    matches_ = std::move(matches);
}

void ProductPickerModel::search(const QString& text) {
    beginResetModel();
    text_ = text.trimmed();
    rows_ = matches_->fetch(text_, 0, kPageSize);
    matchCount_ = rows_.size() < kPageSize ? static_cast<int>(rows_.size())
                                           : std::max<int>(matches_->count(text_), rows_.size());
    endResetModel();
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
    return !parent.isValid() && rows_.size() < matchCount_;
}

void ProductPickerModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    const QList<masterdata::Product> more =
        matches_->fetch(text_, static_cast<int>(rows_.size()), kPageSize);
    if (more.isEmpty()) {
        matchCount_ = static_cast<int>(rows_.size());  // fewer than counted: deleted meanwhile
        return;
    }
    const int first = static_cast<int>(rows_.size());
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
