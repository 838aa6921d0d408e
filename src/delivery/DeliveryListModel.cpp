#include "delivery/DeliveryListModel.h"

#include "delivery/MoneyText.h"

namespace delivery {

DeliveryListModel::DeliveryListModel(QObject* parent) : QAbstractTableModel(parent) {}

bool DeliveryListModel::reload(ListFilter filter, const QDateTime& now) {
    bool ok = false;
    QList<qint64> ids = ListIds(filter, now, &ok);
    beginResetModel();
    ids_ = std::move(ids);
    pages_.clear();
    pageIndex_.clear();
    pageOrder_.clear();
    endResetModel();
    return ok;
}

int DeliveryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

int DeliveryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const QList<ListRow>& DeliveryListModel::page(int pageNo) const {
    auto it = pages_.constFind(pageNo);
    if (it != pages_.constEnd()) return *it;
    if (pageOrder_.size() >= kMaxPages) {
        const int oldest = pageOrder_.takeFirst();
        pages_.remove(oldest);
        pageIndex_.remove(oldest);
    }
    QList<ListRow> rows = ListRowsByIds(ids_.mid(pageNo * kPageSize, kPageSize));
    QHash<qint64, int>& index = pageIndex_[pageNo];
    for (int i = 0; i < rows.size(); ++i) index.insert(rows.at(i).id, i);
    pageOrder_ << pageNo;
    return *pages_.insert(pageNo, std::move(rows));
}

const ListRow* DeliveryListModel::rowAt(int row) const {
    if (row < 0 || row >= ids_.size()) return nullptr;
    const int pageNo = row / kPageSize;
    const QList<ListRow>& rows = page(pageNo);
    const int pos = pageIndex_.value(pageNo).value(ids_.at(row), -1);
    return pos < 0 ? nullptr : &rows.at(pos);
}

QString DeliveryListModel::dateText(const QDateTime& when) {
    if (!when.isValid()) return QString();
    if (when.time() == QTime(0, 0)) return when.toString(QStringLiteral("yyyy/M/d"));
    return when.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

QVariant DeliveryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (index.column() == ColNumber) return index.row() + 1;
    const ListRow* r = rowAt(index.row());
    if (!r) return {};
    switch (index.column()) {
        case ColDeliveryNO:
            return r->deliveryNO;
        case ColDate:
            return dateText(r->deliveryDate);
        case ColTotal:
            return FormatFixed2(r->totalMoney);
        case ColCustomer:
            return r->customerName;
        case ColContact:
            return r->customerRealName;
        case ColPhone:
            return r->customerPhone;
        case ColAddress:
            return r->customerAddress;
        case ColRemark:
            return r->remark;
        case ColCreator:
            return r->createRealName;
        default:
            return {};
    }
}

QVariant DeliveryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return headers().at(section);
}

QStringList DeliveryListModel::headers() {
    return {QStringLiteral("序号"),     QStringLiteral("送货单号"), QStringLiteral("送货日期"),
            QStringLiteral("总金额"),   QStringLiteral("客户名称"), QStringLiteral("联 系 人"),
            QStringLiteral("联系电话"), QStringLiteral("送货地址"), QStringLiteral("送货单备注"),
            QStringLiteral("制单人员")};
}

QList<int> DeliveryListModel::columnWidths() {
    // The phone column is wide enough for an 11-digit mobile number in the interface font.
    return {50, 110, 150, 80, 200, 80, 110, 150, 130, 80};
}

}  // namespace delivery
