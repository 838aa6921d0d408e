#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "report/Barcode.h"
#include "report/ReportModel.h"

// A prepared report: pages of positioned primitives, ready to be drawn. Coordinates are
// pixels at 96 dpi from the paper's top-left corner.
namespace report {

struct PageItem {
    enum Kind { Text, Picture, Line, Shape, Barcode };
    Kind kind = Text;
    QString name;  // the template object it came from
    QRectF rect;

    // Text
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0;
    double gapX = 2, gapY = 1;
    QColor fill;
    FillKind fillKind = FillKind::Brush;
    GradientSpec gradient;
    FrameSpec frame;
    double lineSpacing = 2;
    bool html = false;
    bool clipped = true;

    // Picture
    QImage image;
    bool keepAspectRatio = true;
    bool center = true;

    // Barcode: the symbol, drawn `zoom` pixels a module from the box's corner (a linear code
    // narrowed to fit the box, a 2D code as large as the box holds), `text` below it when
    // `showText`.
    BarcodeSymbol barcode;
    double zoom = 1;
    bool showText = true;

    // Line / shape
    QLineF line;
    ShapeKind shape = ShapeKind::Rectangle;
};

struct PreparedPage {
    QSizeF paperMm;
    bool landscape = false;
    QList<PageItem> items;

    QSizeF sizePx() const { return paperMm * kPxPerMm; }
    // Items whose text is exactly `text`, in page order.
    QList<const PageItem*> itemsWithText(const QString& text) const {
        QList<const PageItem*> found;
        for (const PageItem& i : items) {
            if (i.kind == PageItem::Text && i.text == text) found << &i;
        }
        return found;
    }
};

struct PreparedReport {
    QList<PreparedPage> pages;
    // What the print leaves out or reads differently from the template, for the user.
    QStringList notices;
};

}  // namespace report
