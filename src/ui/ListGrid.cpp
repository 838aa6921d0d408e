#include "ui/ListGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace ui {
namespace {

// Tells whether the view's current row is being moved by the user: a key press, or the
// mouse held down (a click, or a press dragged to another row, after which the view sends
// no click). Focus coming in also sets a current row (Tab into the grid); that is no
// choice of the user's.
class UserRowMoves : public QObject {
public:
    explicit UserRowMoves(QTableView* view) : QObject(view) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    bool active = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
                active = true;
                break;
            case QEvent::KeyRelease:
            case QEvent::MouseButtonRelease:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                active = false;
                break;
            default:
                break;
        }
        return false;
    }
};

}  // namespace

ListGridModel::ListGridModel(const QStringList& headers, bool idColumn, QObject* parent)
    : QAbstractTableModel(parent),
      headers_(headers),
      idColumn_(idColumn),
      rows_(static_cast<int>(headers.size())) {}

void ListGridModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    rows_ = data::RowTable(static_cast<int>(headers.size()));
    endResetModel();
}

void ListGridModel::setRows(data::RowTable rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ListGridModel::clear() { setRows(data::RowTable(static_cast<int>(headers_.size()))); }

QString ListGridModel::cellText(int row, int column) const {
    if (row < 0 || row >= rows_.rowCount()) return {};
    if (column == 0) return QString::number(row + 1);
    if (idColumn_ && column == 1) return QString::number(rows_.id(row));
    const int c = column - firstTextColumn();
    if (c < 0 || c >= rows_.columnCount()) return {};
    return rows_.text(row, c);
}

int ListGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.rowCount();
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : firstTextColumn() + static_cast<int>(headers_.size());
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(ListCellAlignment(index.column()));
    return {};
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("序号");
    if (idColumn_ && section == 1) return QStringLiteral("ID");
    const int c = section - firstTextColumn();
    return c >= 0 && c < headers_.size() ? QVariant(headers_.at(c)) : QVariant();
}

Qt::Alignment ListCellAlignment(int column) {
    return column == 0 ? (Qt::AlignHCenter | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}

void SetupListGrid(QTableView* view, ListGridModel* model, const QList<int>& widths) {
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->hide();
    // Uniform row heights: the view never measures 100,000 rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 10);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);  // no blank strip on wide screens
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    for (int c = 0; c < widths.size() && c < model->columnCount(); ++c) {
        if (widths[c] < 0) {
            view->setColumnHidden(c, true);
        } else {
            view->setColumnWidth(c, widths[c]);
        }
    }
}

void ConnectRowClick(QTableView* view, QObject* context,
                     std::function<void(const QModelIndex&)> handler) {
    QObject::connect(view, &QAbstractItemView::clicked, context, handler);
    auto* moves = new UserRowMoves(view);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, context,
                     [moves, handler](const QModelIndex& current, const QModelIndex&) {
                         if (moves->active && current.isValid()) handler(current);
                     });
}

}  // namespace ui
