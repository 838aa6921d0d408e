#pragma once

#include <QTableView>
#include <functional>

#include "delivery/NoteLinesModel.h"

class QKeyEvent;

namespace delivery {

class LineGridDelegate;

// The grid of the forty note lines. Keyboard: Enter after a quantity or price goes on to the
// next line's product; Tab walks the cells but leaves the grid from an empty line past the
// used ones (and Shift+Tab from the first cell), Ctrl+Tab always leaves it.
class LineGrid : public QTableView {
    Q_OBJECT
public:
    explicit LineGrid(NoteLinesModel* lines, QWidget* parent = nullptr);

    NoteLinesModel* lines() const { return lines_; }
    LineGridDelegate* delegate() const { return delegate_; }

    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    // The cell's rectangle in the viewport's coordinates.
    QRect cellRect(int row, int column) const;

    // Keys the product picker takes while it is open (arrows, Enter, Esc); returns whether
    // the key was used. Set by the editor window.
    std::function<bool(QKeyEvent*)> pickerKeys;
    bool steerPicker(QKeyEvent* key);

    // The current line is done: the cursor goes to the next line's product.
    void finishLine();
    // Moves the focus out of the grid to the next or previous control.
    void leave(bool next);

protected:
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool leavesOnTab(bool next) const;

    NoteLinesModel* lines_;
    LineGridDelegate* delegate_;
};

}  // namespace delivery
