#pragma once

#include <QString>

namespace delivery {

// A note has at most this many lines: the editor's grid is fixed to it.
inline constexpr int kLineCount = 40;

// One line of a delivery note: as the editor shows it, as it is stored and as it is read
// back. Numbers are texts: quantity and price as typed or as stored (never through a
// lossy format), the amount as fixed two-decimal text.
struct NoteLine {
    QString product, unit, quantity, price, amount, remark;

    bool isEmpty() const {
        return product.isEmpty() && unit.isEmpty() && quantity.isEmpty() && price.isEmpty() &&
               amount.isEmpty() && remark.isEmpty();
    }
    bool operator==(const NoteLine&) const = default;
};

}  // namespace delivery
