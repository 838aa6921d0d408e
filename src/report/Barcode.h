#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Barcodes and 2D codes, encoded by libzint and kept as plain rectangles so that they print
// as sharp vector shapes. The kinds are named as templates name them: bcCode128, bcCode39,
// bcCodeEAN13, bcCodeQR and the others listed in Barcode.cpp.
namespace report {

struct BarcodeSymbol {
    // Dark modules in module units, from the symbol's top-left corner. A linear code's bars
    // run the full height: y 0, height 1, and `size` has height 1.
    QList<QRectF> bars;
    QSizeF size;        // modules across and down
    QString text;       // the human-readable line (with the check digit where one is added)
    bool twoD = false;  // a matrix code: modules are squares
    // EAN-13, EAN-8 and UPC-A print their line of text in groups: each group's digits
    // centred between two module positions (`from` below 0 lies left of the bars, `to`
    // beyond the width right of them). Empty: the text is one line centred under the bars.
    struct TextGroup {
        QString text;
        double from = 0, to = 0;
    };
    QList<TextGroup> textGroups;
    // Indices into `bars` of the guard bars, which reach down between the text groups.
    QList<int> guardBars;
    QString error;  // why there is no symbol; empty when there is one

    bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

// Whether the kind is one this program draws.
bool BarcodeTypeKnown(const QString& barType);
// Its name for people, e.g. "EAN-13".
QString BarcodeTypeName(const QString& barType);

BarcodeSymbol EncodeBarcode(const QString& barType, const QString& value);

}  // namespace report
