/*
 * Floats a list of matching products over a parent area: a QTableView over a ProductPickerModel,
 * with a count label below it. search() goes to the model, and the model's searched signal drives
 * showMatches, which updates the label and makes the first row current. currentRow and moveBy
 * serve the editor's Enter and arrow keys, and placeAt puts the frame next to a cell rectangle
 * given in the parent's coordinates. The frame starts hidden.
 */
#include "delivery/ProductPicker.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace delivery {

ProductPicker::ProductPicker(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("sgSelectProduct"));
    setToolTip(QStringLiteral("按ESC: 关闭"));
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::NoFocus);
    model_ = new ProductPickerModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setFocusPolicy(Qt::NoFocus);  // the typing stays in the cell
    view_->verticalHeader()->hide();
    view_->setAlternatingRowColors(true);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setFrameShape(QFrame::NoFrame);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height, taken from the font plus padding, makes the ten-row height computed
    // below exact.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    lblCount_ = new QLabel(this);
    lblCount_->setObjectName(QStringLiteral("lblPickerCount"));
    lblCount_->setContentsMargins(6, 2, 6, 2);

    const QList<int> widths = ProductPickerModel::columnWidths();
    // The width is the sum of the column widths plus the vertical scroll bar and both frame edges.
    // With the horizontal bar off, this makes every column fit.
    int total = view_->verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    for (int c = 0; c < widths.size(); ++c) {
        view_->setColumnWidth(c, widths.at(c));
        total += widths.at(c);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(lblCount_);
    // Ten rows are visible at a time.
    resize(total, view_->horizontalHeader()->sizeHint().height() +
                      10 * view_->verticalHeader()->defaultSectionSize() +
                      lblCount_->sizeHint().height() + 2 * frameWidth());
    connect(model_, &ProductPickerModel::searched, this, &ProductPicker::showMatches);
    connect(view_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { emit rowClicked(index.row()); });
    hide();
}

void ProductPicker::search(const QString& text) { model_->search(text); }

void ProductPicker::showMatches() {
    // A partial answer has no known count, so the label says the index is being built instead of
    // giving a number.
    if (model_->isPartial()) {
        lblCount_->setText(QStringLiteral("正在建立产品索引…（先列出最新的产品）"));
    } else {
        lblCount_->setText(QStringLiteral("共 %1 个产品符合").arg(model_->matchCount()));
    }
    // Making the first match current lets Enter take it at once. With no rows, the current index
    // is cleared, so currentRow returns -1.
    if (model_->rowCount() > 0) {
        view_->selectRow(0);
        view_->scrollToTop();
    } else {
        view_->setCurrentIndex({});
    }
}

int ProductPicker::currentRow() const {
    // Enter or a click takes from the rows of the text as typed, not from older ones.
    model_->finishNow();
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ProductPicker::moveBy(int step) {
    // With no current row, -1 + 1 makes Down land on row 0.
    int row = currentRow() + step;
    while (row >= model_->rowCount() && model_->canFetchMore({})) model_->fetchMore({});
    const int rows = model_->rowCount();
    if (rows == 0) return;
    // At either end, the selection stays on the first or last row rather than wrapping.
    row = std::clamp(row, 0, rows - 1);
    view_->selectRow(row);
    view_->scrollTo(model_->index(row, 0));
}

void ProductPicker::placeAt(const QRect& cell) {
    const QWidget* area = parentWidget();
    if (!area) return;
    int y = cell.bottom() + 1;
    if (y + height() > area->height()) y = cell.top() - height();
    // The max(0, …) keeps a picker wider than the parent at x = 0 instead of pushing it left.
    const int x = std::clamp(cell.left(), 0, std::max(0, area->width() - width()));
    move(x, std::max(0, y));
}

}  // namespace delivery
