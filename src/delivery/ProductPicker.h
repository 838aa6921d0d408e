#pragma once

#include <QFrame>

#include "delivery/ProductPickerModel.h"

class QLabel;
class QTableView;

namespace delivery {

// The product picker: a list of matching products that floats over the editor while a
// product name is typed, with the number of matches below it. It never takes the focus, so
// the typing stays in the cell; the arrow keys are steered to it by the editor.
class ProductPicker : public QFrame {
    Q_OBJECT
public:
    explicit ProductPicker(QWidget* parent = nullptr);

    ProductPickerModel* model() const { return model_; }
    QTableView* view() const { return view_; }
    QLabel* countLabel() const { return lblCount_; }

    // Lists the matches of `text`; the first row is current when there is one. Over a large
    // catalogue the rows follow a moment later (see ProductPickerModel).
    void search(const QString& text);
    // Moves the current row by `step`, fetching further rows when it runs past the loaded
    // ones.
    void moveBy(int step);
    int currentRow() const;
    int rowCount() const { return model_->rowCount(); }
    // Places the picker below the rectangle (in the parent's coordinates), or above it when
    // there is no room below.
    void placeAt(const QRect& cell);

signals:
    // A click on a row.
    void rowClicked(int row);

private:
    void showMatches();

    ProductPickerModel* model_;
    QTableView* view_;
    QLabel* lblCount_;
};

}  // namespace delivery
