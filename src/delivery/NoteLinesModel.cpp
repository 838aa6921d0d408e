/*
 * Keeps a fixed grid of kLineCount note lines for a table view: the number column comes from the
 * row, and every other column maps onto a NoteLine field through field(). A user's edit enters
 * through setData, which recomputes the line amount only when quantity or price changed. Program
 * writes (setText, setLine, setLines, takeProduct) store the texts as given. Every write then
 * emits dataChanged for what it touched and calls recomputeTotal, which sums the amounts into
 * totalText_ and emits totalChanged; the capitals are derived from that text when asked for.
 */
#include "delivery/NoteLinesModel.h"

#include "delivery/MoneyText.h"

namespace delivery {

// lines_ starts with kLineCount empty lines, so any row from 0 to kLineCount - 1 can be indexed
// without growing the list.
NoteLinesModel::NoteLinesModel(QObject* parent) : QAbstractTableModel(parent), lines_(kLineCount) {}

int NoteLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLineCount;
}

int NoteLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList NoteLinesModel::headers() {
    return {QStringLiteral("序号"),    QStringLiteral("名称及规格"), QStringLiteral("单位"),
            QStringLiteral("数量"),    QStringLiteral("单价"),       QStringLiteral("金额"),
            QStringLiteral("明细备注")};
}

QList<int> NoteLinesModel::columnWidths() { return {50, 350, 130, 130, 130, 130, 200}; }

// The row is not checked here; every caller checks it first. ColNo, and any column out of range,
// falls to the default and yields the remark, so callers must also exclude those.
QString& NoteLinesModel::field(int row, int column) {
    NoteLine& l = lines_[row];
    switch (column) {
        case ColProduct:
            return l.product;
        case ColUnit:
            return l.unit;
        case ColQuantity:
            return l.quantity;
        case ColPrice:
            return l.price;
        case ColAmount:
            return l.amount;
        default:
            return l.remark;
    }
}

QString NoteLinesModel::text(int row, int column) const {
    if (row < 0 || row >= kLineCount || column < 0 || column >= ColumnCount) return {};
    if (column == ColNo) return QString::number(row + 1);
    // The const_cast only reaches the shared switch; the reference is copied into the returned
    // QString and nothing is written.
    return const_cast<NoteLinesModel*>(this)->field(row, column);
}

QVariant NoteLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Alignment is answered before the role filter, so every cell is centred, empty rows included.
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return text(index.row(), index.column());
}

Qt::ItemFlags NoteLinesModel::flags(const QModelIndex& index) const {
    // The line number and the computed amount are no cell stops: Tab passes them by.
    if (!index.isValid() || index.column() == ColNo || index.column() == ColAmount)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant NoteLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    return headers().at(section);
}

void NoteLinesModel::emitRow(int row) {
    emit dataChanged(index(row, ColProduct), index(row, ColRemark));
}

bool NoteLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Checking flags here keeps the number and amount columns read-only even when a write reaches
    // setData without the view's editor.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const QString text = value.toString();
    // An unchanged text returns true without signals or recomputation, so committing a cell as it
    // was changes nothing.
    if (field(row, index.column()) == text) return true;
    field(row, index.column()) = text;
    // The result of computeLine is ignored: when the line is kept, its old amount stays and the
    // total is still recomputed from it.
    if (index.column() == ColQuantity || index.column() == ColPrice) computeLine(row);
    emitRow(row);
    recomputeTotal();
    return true;
}

bool NoteLinesModel::computeLine(int row) {
    const QString q = lines_.at(row).quantity.trimmed();
    const QString p = lines_.at(row).price.trimmed();
    if (p == QLatin1String("-")) return false;  // a negative price is being typed
    if (q.isEmpty() || p.isEmpty()) {
        // No amount without both: a cell emptied leaves no amount the user cannot account for.
        lines_[row].amount.clear();
        return true;
    }
    const std::optional<Decimal> quantity = Decimal::parse(q);
    const std::optional<Decimal> price = Decimal::parse(p);
    if (!quantity || !price) return false;  // half-typed number: keep the line
    // For example, quantity "3" and price "2.345" give 7.035, stored as "7.04".
    lines_[row].amount = (*quantity * *price).toFixed2();
    return true;
}

void NoteLinesModel::recomputeTotal() {
    Decimal total;
    for (const NoteLine& l : lines_) {
        // Blank amounts are passed over, and amounts that do not parse add nothing. setText can
        // store any text, so the total does not fail on one.
        if (l.amount.trimmed().isEmpty()) continue;
        if (const std::optional<Decimal> a = Decimal::parse(l.amount)) total = total + *a;
    }
    totalText_ = total.toFixed2();
    emit totalChanged(totalText_);
}

QString NoteLinesModel::capitalsOf(const QString& totalText) {
    return MoneyToCapital(Decimal::parse(totalText).value_or(Decimal()).rounded2().toDouble());
}

void NoteLinesModel::setText(int row, int column, const QString& text) {
    // "column <= ColNo" rejects the line-number column as well as negative columns.
    if (row < 0 || row >= kLineCount || column <= ColNo || column >= ColumnCount) return;
    field(row, column) = text;
    emitRow(row);
    recomputeTotal();
}

void NoteLinesModel::setLine(int row, const NoteLine& line) {
    if (row < 0 || row >= kLineCount) return;
    lines_[row] = line;
    emitRow(row);
    recomputeTotal();
}

void NoteLinesModel::setLines(const QList<NoteLine>& lines) {
    // Rows past the end of `lines` are emptied, and entries beyond kLineCount are dropped.
    for (int r = 0; r < kLineCount; ++r) lines_[r] = r < lines.size() ? lines.at(r) : NoteLine{};
    emit dataChanged(index(0, ColProduct), index(kLineCount - 1, ColRemark));
    recomputeTotal();
}

void NoteLinesModel::clearLine(int row) { setLine(row, NoteLine{}); }

void NoteLinesModel::clearAll() { setLines({}); }

void NoteLinesModel::takeProduct(int row, const QString& name, const QString& unit, double price,
                                 const QString* remark) {
    if (row < 0 || row >= kLineCount) return;
    NoteLine& l = lines_[row];
    // The quantity is 1, so one fixed text serves as both price and amount: a price of 12.5 stores
    // "12.50" in both.
    const QString p = Decimal::fromDouble(price).toFixed2();
    l.product = name;
    l.unit = unit;
    l.quantity = QStringLiteral("1");
    l.price = p;
    l.amount = p;
    // With a null remark, the line keeps the remark it already had.
    if (remark) l.remark = *remark;
    emitRow(row);
    recomputeTotal();
}

bool NoteLinesModel::isBlank() const { return lastUsedRow() < 0; }

int NoteLinesModel::lastUsedRow() const {
    // The scan runs from the bottom, so blank lines between used ones do not stop it.
    for (int r = kLineCount - 1; r >= 0; --r)
        if (!lines_.at(r).isEmpty()) return r;
    return -1;
}

}  // namespace delivery
