/*
 * Wires the note-lines model and the grid's delegate into a table view and steers the keyboard
 * through it. Tab movement is decided by leavesOnTab on both paths: in focusNextPrevChild when no
 * editor is open, and in closeEditor when an editor closes with a next or previous hint. Both
 * paths therefore leave the grid at the same cells. keyPressEvent handles Ctrl+Tab, the product
 * picker, clearing a cell and Enter only while no editor is open; keys typed inside an editor
 * reach the delegate's event filter instead.
 */
#include "delivery/LineGrid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "delivery/LineGridDelegate.h"

namespace delivery {

LineGrid::LineGrid(NoteLinesModel* lines, QWidget* parent) : QTableView(parent), lines_(lines) {
    setObjectName(QStringLiteral("sgAdd"));
    setModel(lines_);
    // The delegate is created with this grid as its parent, so the grid owns it.
    delegate_ = new LineGridDelegate(this);
    setItemDelegate(delegate_);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing on a click of the selected cell: its delay would swallow the first keys typed
    // right after the click.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    const QList<int> widths = NoteLinesModel::columnWidths();
    for (int c = 0; c < widths.size(); ++c) setColumnWidth(c, widths.at(c));
    // The product column takes the room that is left, so the grid fits a 1366-pixel screen.
    horizontalHeader()->setSectionResizeMode(NoteLinesModel::ColProduct, QHeaderView::Stretch);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    // Rows are the font's line height plus 10 pixels, and the grid is never shorter than five such
    // rows.
    setMinimumHeight(verticalHeader()->defaultSectionSize() * 5);
}

void LineGrid::setCurrentCell(int row, int column) { setCurrentIndex(lines_->index(row, column)); }

QRect LineGrid::cellRect(int row, int column) const {
    return visualRect(lines_->index(row, column));
}

// With no picker handler set, the key is not taken and goes on to the normal handling.
bool LineGrid::steerPicker(QKeyEvent* key) { return pickerKeys && pickerKeys(key); }

void LineGrid::finishLine() {
    const int row = currentRow();
    // From the last row the cursor stays on that row's product cell instead of moving past the
    // grid.
    setCurrentCell(std::min(row + 1, kLineCount - 1), NoteLinesModel::ColProduct);
    setFocus();
}

// Calls the QWidget base directly, past this class's override, so focus goes to the next control
// rather than the next cell.
void LineGrid::leave(bool next) { QWidget::focusNextPrevChild(next); }

bool LineGrid::leavesOnTab(bool next) const {
    const QModelIndex current = currentIndex();
    // With no current cell, Tab leaves at once.
    if (!current.isValid()) return true;
    const int row = current.row();
    const int column = current.column();
    // Shift+Tab leaves only from the first row at or before the product column.
    if (!next) return row == 0 && column <= NoteLinesModel::ColProduct;
    // An empty line past the used ones, or the very last cell: the note ends here.
    return row > lines_->lastUsedRow() ||
           (row == kLineCount - 1 && column == NoteLinesModel::ColRemark);
}

bool LineGrid::focusNextPrevChild(bool next) {
    // While an editor is open, Tab is decided in closeEditor instead, so this only judges Tab on a
    // closed cell.
    if (state() != EditingState && leavesOnTab(next)) return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void LineGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool tab = hint == QAbstractItemDelegate::EditNextItem ||
                     hint == QAbstractItemDelegate::EditPreviousItem;
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if (tab && leavesOnTab(next)) {
        // NoHint closes the editor without the view stepping to another cell, and then focus moves
        // out of the grid.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        leave(next);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void LineGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Tab leaves forward; Ctrl+Shift+Tab and Ctrl+Backtab leave backward, whatever cell
        // is current.
        leave(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (state() != EditingState) {
        // The product column offers keys to the picker first, and a key it uses goes no further.
        if (currentColumn() == NoteLinesModel::ColProduct && steerPicker(event)) return;
        // Delete or Backspace on a cell empties it, as in a spreadsheet.
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
            event->modifiers() == Qt::NoModifier && (currentIndex().flags() & Qt::ItemIsEditable)) {
            // Writes an empty text through the model, the same path as typing, and only on
            // editable cells.
            lines_->setData(currentIndex(), QString(), Qt::EditRole);
            return;
        }
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Only an unmodified Enter counts; inside an open editor the delegate's filter does the
        // same.
        if (enter && event->modifiers() == Qt::NoModifier &&
            (currentColumn() == NoteLinesModel::ColQuantity ||
             currentColumn() == NoteLinesModel::ColPrice)) {
            finishLine();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

}  // namespace delivery
