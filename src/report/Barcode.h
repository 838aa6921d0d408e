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
    QString error;      // why there is no symbol; empty when there is one

    bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

// Whether the kind is one this program draws.
bool BarcodeTypeKnown(const QString& barType);
// Its name for people, e.g. "EAN-13".
QString BarcodeTypeName(const QString& barType);

BarcodeSymbol EncodeBarcode(const QString& barType, const QString& value);

}  // namespace report
