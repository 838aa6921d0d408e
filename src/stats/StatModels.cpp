/*
 * Implements the result grids as table models. StatTableModel answers headers, alignment, the
 * running number in column 0 and the tooltip role, and passes every other cell to the subclass's
 * cell(). DeliveryStatModel holds keys, dates and totals for all rows and fetches the other texts
 * in pages of 128 rows. It keeps at most 64 pages, dropping the oldest fetched first. The detail
 * and sales models hold their rows in full. Each model's kNumberRole answer lets the export write
 * numbers.
 */
#include "stats/StatModels.h"

#include "delivery/MoneyText.h"

namespace stats {
namespace {

// The number is parsed back from the two-decimal text, so the exported value matches what the grid
// shows. 2.675 shows as the FormatFixed2 text, and the export gets that text's value.
QVariant money(double value, int role) {
    if (role == kNumberRole) return delivery::FormatFixed2(value).toDouble();
    return delivery::FormatFixed2(value);
}

}  // namespace

StatTableModel::StatTableModel(QStringList headers, QList<int> widths, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), widths_(std::move(widths)) {}

int StatTableModel::columnCount(const QModelIndex& parent) const {
    // The models are flat tables, so a valid parent has no columns.
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant StatTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) {
        // The running number is centred, and every other column is left-aligned.
        return int((index.column() == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // Every other role is unanswered, so cell() sees only DisplayRole or kNumberRole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != kNumberRole) return {};
    if (index.column() == 0) {
        // Rows count from 1. The running number has no kNumberRole value, so it is exported as
        // text.
        return role == kNumberRole ? QVariant() : QVariant(QString::number(index.row() + 1));
    }
    // A tooltip repeats the display text, so the subclasses never see ToolTipRole.
    return cell(index.row(), index.column(), role == Qt::ToolTipRole ? Qt::DisplayRole : role);
}

QVariant StatTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // There are no vertical headers, and an out-of-range section gives nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    return headers_.at(section);
}

// --- notes ---

DeliveryStatModel::DeliveryStatModel(QObject* parent)
    : StatTableModel(
          {QStringLiteral("序号"), QStringLiteral("送货单号"), QStringLiteral("送货日期"),
           QStringLiteral("总金额"), QStringLiteral("客户名称"), QStringLiteral("联 系 人"),
           QStringLiteral("联系电话"), QStringLiteral("送货地址"), QStringLiteral("送货单备注"),
           QStringLiteral("制单人员")},
          {60, 120, 150, 100, 150, 100, 100, 100, 120, 80}, parent) {}

void DeliveryStatModel::setKeys(DeliveryKeys keys) {
    beginResetModel();
    keys_ = std::move(keys);
    // Cached pages belong to the old key list and must not survive the reset.
    pages_.clear();
    pageOrder_.clear();
    endResetModel();
}

int DeliveryStatModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(keys_.ids.size());
}

const NoteTexts& DeliveryStatModel::rowAt(int row) const {
    // Row 300 is on page 2 at offset 44. That page holds keys 256..383.
    const int pageNo = row / kPageSize;
    auto it = pages_.constFind(pageNo);
    if (it == pages_.constEnd()) {
        // Eviction is first-in first-out: a page used again is not moved to the back. It happens
        // before the insert, so the page just fetched is never the one dropped.
        if (pageOrder_.size() >= kMaxPages) pages_.remove(pageOrder_.takeFirst());
        pageOrder_ << pageNo;
        // The last page may be short. NoteTextsByIds returns one entry per key, so the offset is
        // still in range.
        it = pages_.insert(pageNo,
                           NoteTextsByIds(keys_.ids.mid(qsizetype(pageNo) * kPageSize, kPageSize)));
    }
    // The reference points into pages_. It stays valid only until a later rowAt call evicts that
    // page.
    return it->at(row - pageNo * kPageSize);
}

QString DeliveryStatModel::deliveryNO(int row) const {
    // An out-of-range row gives an empty string without fetching a page.
    if (row < 0 || row >= keys_.ids.size()) return QString();
    return rowAt(row).deliveryNO;
}

QVariant DeliveryStatModel::cell(int row, int column, int role) const {
    // Date and total come from the keys held for all rows, so these columns never fetch a page.
    if (column == 2) return role == kNumberRole ? QVariant() : QVariant(keys_.dateTexts.at(row));
    if (column == 3) return money(keys_.totals.at(row), role);
    // The other columns are text only. Answering kNumberRole here saves that lookup before a page
    // is fetched.
    if (role == kNumberRole) return {};
    const NoteTexts& r = rowAt(row);
    switch (column) {
        case 1:
            return r.deliveryNO;
        case 4:
            return r.customerName;
        case 5:
            return r.customerRealName;
        case 6:
            return r.customerPhone;
        case 7:
            return r.customerAddress;
        case 8:
            return r.remark;
        case 9:
            return r.createRealName;
        default:
            return {};
    }
}

// --- lines of a note ---

DetailLinesModel::DetailLinesModel(QObject* parent)
    : StatTableModel({QStringLiteral("序号"), QStringLiteral("送货单号"),
                      QStringLiteral("产品名称"), QStringLiteral("单位"), QStringLiteral("数量"),
                      QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("明细备注")},
                     {60, 150, 200, 100, 100, 100, 100, 200}, parent) {}

// The note number is kept once and shown in column 1 of every line.
void DetailLinesModel::setLines(const QString& deliveryNO, QList<delivery::NoteLine> lines) {
    beginResetModel();
    deliveryNO_ = deliveryNO;
    lines_ = std::move(lines);
    endResetModel();
}

int DetailLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant DetailLinesModel::cell(int row, int column, int role) const {
    const delivery::NoteLine& l = lines_.at(row);
    switch (column) {
        case 4:
            // The quantity text is shown as stored. Only a non-empty quantity gets a number for
            // the export.
            if (role != kNumberRole) return l.quantity;
            return l.quantity.isEmpty() ? QVariant() : QVariant(l.quantity.toDouble());
        case 5:
            // Price and amount are stored as text and go through the same two-decimal formatting
            // as money columns.
            return money(l.price.toDouble(), role);
        case 6:
            return money(l.amount.toDouble(), role);
        default:
            break;
    }
    // Only columns 4 to 6 carry numbers, so the text columns stop here for kNumberRole.
    if (role == kNumberRole) return {};
    switch (column) {
        case 1:
            return deliveryNO_;
        case 2:
            return l.product;
        case 3:
            return l.unit;
        case 7:
            return l.remark;
        default:
            return {};
    }
}

// --- sales groups ---

SaleStatModel::SaleStatModel(QObject* parent)
    : StatTableModel(
          {QStringLiteral("序号"), QStringLiteral("产品名称"), QStringLiteral("产品单位"),
           QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")},
          {60, 250, 100, 100, 100, 120}, parent) {}

void SaleStatModel::setGroups(QList<SaleGroup> groups) {
    beginResetModel();
    groups_ = std::move(groups);
    endResetModel();
}

int SaleStatModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(groups_.size());
}

QVariant SaleStatModel::cell(int row, int column, int role) const {
    const SaleGroup& g = groups_.at(row);
    switch (column) {
        case 1:
            return role == kNumberRole ? QVariant() : QVariant(g.product);
        case 2:
            return role == kNumberRole ? QVariant() : QVariant(g.unit);
        case 3:
            // The quantity goes through QuantityText for both roles, so the exported number equals
            // the shown text.
            return role == kNumberRole ? QVariant(QuantityText(g.totalNum).toDouble())
                                       : QVariant(QuantityText(g.totalNum));
        case 4:
            return money(g.price, role);
        case 5:
            return money(g.subTotal, role);
        default:
            return {};
    }
}

}  // namespace stats
