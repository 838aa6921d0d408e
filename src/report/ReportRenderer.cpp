/*
 * Turns template objects into page items and draws those items with QPainter on any device.
 * ItemForObject builds an item from a template object at a band origin, and FillObjectItem then
 * fills in a report's values for memos and barcodes. drawItem sends each item by kind to its
 * drawing function; the framed kinds paint fill, then content, then frame, so the frame lies on
 * top. RenderPage and DrawPageItem wrap that dispatch in save/restore with render hints.
 * RenderToPagedDevice, WritePdf and RenderPageImage scale from 96-dpi page pixels to their device
 * before drawing.
 */
#include "report/ReportRenderer.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QSaveFile>
#include <cmath>

#include "report/TextBlock.h"

namespace report {
namespace {

// Any style not listed here, Solid and Double among them, draws a solid line.
Qt::PenStyle penStyle(FrameStyle style) {
    switch (style) {
        case FrameStyle::Dash:
            return Qt::DashLine;
        case FrameStyle::Dot:
            return Qt::DotLine;
        case FrameStyle::DashDot:
            return Qt::DashDotLine;
        case FrameStyle::DashDotDot:
            return Qt::DashDotDotLine;
        default:
            return Qt::SolidLine;
    }
}

void drawFrame(QPainter& p, const QRectF& r, const FrameSpec& frame) {
    // typ is a bit set of sides, so zero frames no side; a zero or negative width draws nothing
    // either.
    if (frame.typ == 0 || frame.width <= 0) return;
    QPen pen(frame.color.isValid() ? frame.color : QColor(Qt::black));
    pen.setWidthF(frame.width);
    pen.setStyle(penStyle(frame.style));
    // Square caps reach half a width past each end, so on solid and double frames the sides meet
    // at filled corners; dashed styles keep flat caps so their pattern runs exactly to the ends.
    pen.setCapStyle(frame.style == FrameStyle::Solid || frame.style == FrameStyle::Double
                        ? Qt::SquareCap
                        : Qt::FlatCap);
    p.setPen(pen);
    // Draws only the sides whose bits are set in typ, on the box it is given, so the double style
    // can reuse it for the inner box.
    const auto sides = [&](const QRectF& b) {
        // In one call: one path on a PDF page rather than one for each side.
        QLineF lines[4];
        int n = 0;
        if (frame.typ & FrameTop) lines[n++] = QLineF(b.topLeft(), b.topRight());
        if (frame.typ & FrameBottom) lines[n++] = QLineF(b.bottomLeft(), b.bottomRight());
        if (frame.typ & FrameLeft) lines[n++] = QLineF(b.topLeft(), b.bottomLeft());
        if (frame.typ & FrameRight) lines[n++] = QLineF(b.topRight(), b.bottomRight());
        // n is the number of sides selected, from 0 to 4; only that many lines are drawn.
        p.drawLines(lines, n);
    };
    sides(r);
    if (frame.style == FrameStyle::Double) {
        // A second line inside the first, one line width apart.
        const double d = 2 * frame.width;
        // The inner line is left out unless the box is more than 2 * d wide and tall, e.g. more
        // than 4 px each way for width 1.
        if (r.width() > 2 * d && r.height() > 2 * d) sides(r.adjusted(d, d, -d, -d));
    }
}

// The background: the plain colour, or the gradient from the start to the end colour.
void drawFill(QPainter& p, const PageItem& it) {
    const QRectF& r = it.rect;
    // Every fill kind other than Gradient uses the plain colour, and an invalid colour leaves the
    // background unpainted.
    if (it.fillKind != FillKind::Gradient) {
        if (it.fill.isValid()) p.fillRect(r, it.fill);
        return;
    }
    const GradientSpec& g = it.gradient;
    switch (g.style) {
        case GradientStyle::Horizontal:
        case GradientStyle::Vertical: {
            const bool across = g.style == GradientStyle::Horizontal;
            // Horizontal runs from start to end, left to right; Vertical runs top to bottom.
            QLinearGradient lg(r.topLeft(), across ? r.topRight() : r.bottomLeft());
            lg.setColorAt(0, g.start);
            lg.setColorAt(1, g.end);
            p.fillRect(r, lg);
            break;
        }
        case GradientStyle::HorizCenter:
        case GradientStyle::VertCenter: {
            const bool across = g.style == GradientStyle::HorizCenter;
            // The centre styles run start, end, start, so the end colour lies on the middle line
            // of the box.
            QLinearGradient lg(r.topLeft(), across ? r.topRight() : r.bottomLeft());
            lg.setColorAt(0, g.start);
            lg.setColorAt(0.5, g.end);
            lg.setColorAt(1, g.start);
            p.fillRect(r, lg);
            break;
        }
        case GradientStyle::Elliptic: {
            p.save();
            // The square filled below reaches past the box, so the clip keeps the gradient inside
            // the item.
            p.setClipRect(r, Qt::IntersectClip);
            // Scaled so that the circle touches the box's corners.
            const QPointF c = r.center();
            p.translate(c);
            // With half sizes times the square root of two the ellipse passes through the corners:
            // for a 100 x 50 box rx is about 70.7 and ry about 35.4, and the corner (50, 25) gives
            // (50/70.7)² + (25/35.4)² = 0.5 + 0.5 = 1.
            const double rx = r.width() / 2 * M_SQRT2, ry = r.height() / 2 * M_SQRT2;
            // A zero width or height skips the gradient, which also keeps ry / rx from dividing by
            // zero.
            if (rx > 0 && ry > 0) {
                p.scale(1, ry / rx);
                QRadialGradient rg(QPointF(0, 0), rx);
                rg.setColorAt(0, g.end);
                rg.setColorAt(1, g.start);
                // In the scaled coordinates the circle's bounding square becomes the ellipse's
                // box, and the clip trims it to the item rect.
                p.fillRect(QRectF(-rx, -rx, 2 * rx, 2 * rx), rg);
            }
            p.restore();
            break;
        }
        case GradientStyle::Rectangle: {
            // Rectangles shrinking towards the middle, each a step nearer the end colour.
            constexpr int kSteps = 64;
            for (int i = 0; i < kSteps; ++i) {
                // t runs from 0 to exactly 1 over the 64 steps, so the first rectangle has the
                // start colour and the last the end colour.
                const double t = double(i) / (kSteps - 1);
                // fromRgbF is given no alpha, so each step is opaque whatever alpha the two
                // colours carry.
                const QColor c =
                    QColor::fromRgbF(g.start.redF() + (g.end.redF() - g.start.redF()) * t,
                                     g.start.greenF() + (g.end.greenF() - g.start.greenF()) * t,
                                     g.start.blueF() + (g.end.blueF() - g.start.blueF()) * t);
                // f runs from 0 up to 63/128, just under one half, so the last rectangle is a thin
                // band at the middle, never empty: on a 128 px wide box step i is inset i px on
                // each side, leaving 2 px at step 63.
                const double f = double(i) / kSteps / 2;
                p.fillRect(
                    r.adjusted(r.width() * f, r.height() * f, -r.width() * f, -r.height() * f), c);
            }
            break;
        }
    }
}

// Copies the item's layout settings into the TextStyle that DrawTextBlock and TextBounds take.
TextStyle textStyleOf(const PageItem& it) {
    TextStyle style;
    style.hAlign = it.hAlign;
    style.vAlign = it.vAlign;
    style.wordWrap = it.wordWrap;
    style.lineSpacing = it.lineSpacing;
    style.html = it.html;
    return style;
}

void drawText(QPainter& p, const PageItem& it) {
    drawFill(p, it);
    if (!it.text.isEmpty() && it.rotation == 0) {
        // Upright text straight into its box; clipped only where it would reach beyond the
        // box, for each clip and saved state is a costly step on a PDF page.
        const QFont font = MakeFont(it.font);
        // The text box is the item rect inset by gapX left and right and by gapY top and bottom.
        const QRectF box = it.rect.adjusted(it.gapX, it.gapY, -it.gapX, -it.gapY);
        const TextStyle style = textStyleOf(it);
        // The test uses the rect shrunk by one pixel on each side, so text that comes within a
        // pixel of the edge is clipped as well; unclipped items are never clipped.
        const bool clip =
            it.clipped &&
            !it.rect.adjusted(1, 1, -1, -1).contains(TextBounds(box, it.text, font, style));
        if (clip) {
            p.save();
            p.setClipRect(it.rect, Qt::IntersectClip);
        }
        // An invalid font colour falls back to black, here and for rotated text.
        p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
        DrawTextBlock(p, box, it.text, font, style);
        if (clip) p.restore();
    } else if (!it.text.isEmpty()) {
        p.save();
        if (it.clipped) p.setClipRect(it.rect, Qt::IntersectClip);
        p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
        const QFont font = MakeFont(it.font);
        const QPointF c = it.rect.center();
        // Only quarter turns swap width and height, so turned text lays out along the long side;
        // any other angle keeps the rect's own size.
        const bool sideways = it.rotation == 90 || it.rotation == 270;
        const double w = sideways ? it.rect.height() : it.rect.width();
        const double h = sideways ? it.rect.width() : it.rect.height();
        // Turning about the rect's centre keeps the turned box over the item's place.
        p.translate(c);
        // Rotation is counter-clockwise; Qt turns clockwise.
        if (it.rotation != 0) p.rotate(-it.rotation);
        // The box is centred on the new origin and inset by the gaps in the turned coordinates.
        const QRectF box(-w / 2 + it.gapX, -h / 2 + it.gapY, w - 2 * it.gapX, h - 2 * it.gapY);
        const TextStyle style = textStyleOf(it);
        DrawTextBlock(p, box, it.text, font, style);
        p.restore();
    }
    // The frame is drawn last, on the unturned rect, so it lies over the fill and the text.
    drawFrame(p, it.rect, it.frame);
}

void drawBarcode(QPainter& p, const PageItem& it) {
    drawFill(p, it);
    const BarcodeSymbol& symbol = it.barcode;
    // A symbol that failed to encode or has no size draws no bars or text; the fill and frame are
    // still drawn.
    if (symbol.ok() && symbol.size.width() > 0 && symbol.size.height() > 0) {
        p.save();
        p.setClipRect(it.rect, Qt::IntersectClip);
        // As for text, quarter turns swap the space available for the symbol.
        const bool sideways = it.rotation == 90 || it.rotation == 270;
        const double w = sideways ? it.rect.height() : it.rect.width();
        const double h = sideways ? it.rect.width() : it.rect.height();
        p.translate(it.rect.center());
        if (it.rotation != 0) p.rotate(-it.rotation);
        // Moves the origin to the turned box's top-left corner, so bars are laid out from 0 to w
        // and 0 to h.
        p.translate(-w / 2, -h / 2);
        // Bars meet edge to edge; smoothing would leave seams between them.
        p.setRenderHint(QPainter::Antialiasing, false);
        const QColor ink = Qt::black;
        if (symbol.twoD) {
            // The largest module that fits both ways keeps cells square: a 25 x 25 symbol in a 100
            // x 50 box gets module 2, drawn from the top-left corner.
            const double module = qMin(w / symbol.size.width(), h / symbol.size.height());
            for (const QRectF& b : symbol.bars) {
                p.fillRect(
                    QRectF(b.x() * module, b.y() * module, b.width() * module, b.height() * module),
                    ink);
            }
        } else {
            const QFont font = MakeFont(it.font);
            const bool text = it.showText && !symbol.text.isEmpty();
            const bool grouped = text && !symbol.textGroups.isEmpty();
            // Room for a text line is kept under the bars only when the text is shown.
            const double textHeight = text ? QFontMetricsF(font).height() : 0;
            // The bars take the height left over after the text row, but never less than 1 px.
            const double barHeight = qMax(1.0, h - textHeight);
            // Grouped text may stand left and right of the bars.
            double lead = 0, trail = symbol.size.width();
            for (const BarcodeSymbol::TextGroup& g :
                 grouped ? symbol.textGroups : QList<BarcodeSymbol::TextGroup>()) {
                // A group starting at -7 gives lead 7.
                lead = qMax(lead, -g.from);
                trail = qMax(trail, g.to);
            }
            // A zero or negative zoom counts as 1; the module only ever shrinks, so that bars and
            // side text fit: lead 7 plus trail 95 at zoom 2 needs 204 px, and in a 150 px box the
            // module becomes 150 / 102, about 1.47.
            double module = it.zoom > 0 ? it.zoom : 1;
            if ((lead + trail) * module > w) module = w / (lead + trail);
            // In the grouped layout guard bars reach half the text height down into the text row,
            // but not past the box.
            const double guardHeight = grouped ? qMin(h, barHeight + textHeight / 2) : barHeight;
            for (int i = 0; i < symbol.bars.size(); ++i) {
                const QRectF& b = symbol.bars[i];
                const bool guard = grouped && symbol.guardBars.contains(i);
                // Shifting by lead leaves room on the left for text that stands before the bars.
                p.fillRect(QRectF((lead + b.x()) * module, 0, b.width() * module,
                                  guard ? guardHeight : barHeight),
                           ink);
            }
            if (text) {
                // Smoothing comes back on for the text only, after all the bars are drawn.
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(it.font.color.isValid() ? it.font.color : ink);
                p.setFont(font);
                if (grouped) {
                    for (const BarcodeSymbol::TextGroup& g : symbol.textGroups) {
                        // Each group is centred over its own span of modules, in the row under the
                        // bars.
                        p.drawText(QRectF((lead + g.from) * module, barHeight,
                                          (g.to - g.from) * module, textHeight),
                                   Qt::AlignHCenter | Qt::AlignTop, g.text);
                    }
                } else {
                    // Ungrouped text is centred under the full width of the bars.
                    p.drawText(QRectF(0, barHeight, symbol.size.width() * module, textHeight),
                               Qt::AlignHCenter | Qt::AlignTop, symbol.text);
                }
            }
        }
        p.restore();
    }
    drawFrame(p, it.rect, it.frame);
}

void drawPicture(QPainter& p, const PageItem& it) {
    drawFill(p, it);
    if (!it.image.isNull()) {
        QRectF target = it.rect;
        // With the aspect ratio kept, the image is scaled to fit inside the rect and sits at its
        // top-left corner unless centred; otherwise it is stretched to fill the rect.
        if (it.keepAspectRatio) {
            QSizeF size = it.image.size();
            size.scale(it.rect.size(), Qt::KeepAspectRatio);
            target = QRectF(it.rect.topLeft(), size);
            if (it.center) target.moveCenter(it.rect.center());
        }
        p.drawImage(target, it.image);
    }
    drawFrame(p, it.rect, it.frame);
}

// A line takes its colour, width and style from the frame; a zero or negative width draws 1 px
// wide, and no fill or frame box is drawn.
void drawLine(QPainter& p, const PageItem& it) {
    QPen pen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black));
    pen.setWidthF(it.frame.width > 0 ? it.frame.width : 1);
    pen.setStyle(penStyle(it.frame.style));
    p.setPen(pen);
    p.drawLine(it.line);
}

void drawShape(QPainter& p, const PageItem& it) {
    QPen pen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black));
    pen.setWidthF(it.frame.width > 0 ? it.frame.width : 1);
    p.setPen(pen);
    // A gradient cannot be a brush here, so drawFill paints it clipped to the outline; the 6 px
    // corner radius matches drawRoundedRect below.
    if (it.fillKind == FillKind::Gradient) {
        // The shape's outline holds the gradient.
        QPainterPath outline;
        if (it.shape == ShapeKind::Ellipse) {
            outline.addEllipse(it.rect);
        } else if (it.shape == ShapeKind::RoundRectangle) {
            outline.addRoundedRect(it.rect, 6, 6);
        } else {
            outline.addRect(it.rect);
        }
        p.save();
        p.setClipPath(outline, Qt::IntersectClip);
        drawFill(p, it);
        p.restore();
        // No brush, so the outline drawn below does not paint over the gradient.
        p.setBrush(Qt::NoBrush);
    } else {
        // An invalid fill colour leaves the shape hollow, only its outline drawn.
        p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
    }
    pen.setStyle(penStyle(it.frame.style));
    p.setPen(pen);
    switch (it.shape) {
        case ShapeKind::Ellipse:
            p.drawEllipse(it.rect);
            break;
        case ShapeKind::RoundRectangle:
            p.drawRoundedRect(it.rect, 6, 6);
            break;
        default:
            p.drawRect(it.rect);
            break;
    }
    // RenderPage shares one painter state across items, so the brush is cleared for the items
    // drawn after this one.
    p.setBrush(Qt::NoBrush);
}

void setHints(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void drawItem(QPainter& p, const PageItem& it) {
    switch (it.kind) {
        case PageItem::Text:
            drawText(p, it);
            break;
        case PageItem::Picture:
            drawPicture(p, it);
            break;
        case PageItem::Line:
            drawLine(p, it);
            break;
        case PageItem::Shape:
            drawShape(p, it);
            break;
        case PageItem::Barcode:
            drawBarcode(p, it);
            break;
    }
}

// ExactMatch keeps the size as given rather than snapping it to the nearest standard paper, and
// zero margins let page coordinates start at the paper's corner.
QPageLayout layoutFor(const PreparedPage& page) {
    // The paper is given as drawn; orientation only tells the printer how to feed it.
    return QPageLayout(
        QPageSize(page.paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void DrawPageItem(QPainter& painter, const PageItem& item) {
    // Saving and restoring keeps the hints, pen and brush set here from leaking into the caller's
    // painter.
    painter.save();
    setHints(painter);
    drawItem(painter, item);
    painter.restore();
}

void RenderPage(QPainter& painter, const PreparedPage& page) {
    // One save for the whole page: items share the painter state, and each drawing function sets
    // its own pen.
    painter.save();
    setHints(painter);
    for (const PageItem& it : page.items) drawItem(painter, it);
    painter.restore();
}

PageItem ItemForObject(const ReportObject& o, const QPointF& origin) {
    PageItem it;
    it.name = o.name;
    // Template coordinates are relative to the band, so the origin moves the item onto the page.
    it.rect = QRectF(origin.x() + o.left, origin.y() + o.top, o.width, o.height);
    it.frame = o.frame;
    it.fill = o.fill;
    it.fillKind = o.fillKind;
    it.gradient = o.gradient;
    switch (o.kind) {
        case ObjectKind::Memo:
            it.kind = PageItem::Text;
            it.text = o.text;
            // A memo without text but with a data field shows the field reference in brackets:
            // dataset Orders and field Qty give [Orders."Qty"].
            if (it.text.isEmpty() && !o.dataField.isEmpty()) {
                it.text = QStringLiteral("[%1.\"%2\"]").arg(o.dataSetName, o.dataField);
            }
            it.font = o.font;
            it.hAlign = o.hAlign;
            it.vAlign = o.vAlign;
            it.wordWrap = o.wordWrap;
            // Brings any angle into 0 to 359, e.g. -90 to 270 and 450 to 90, the form drawText and
            // drawBarcode test for quarter turns.
            it.rotation = ((o.rotation % 360) + 360) % 360;
            it.gapX = o.gapX;
            it.gapY = o.gapY;
            it.lineSpacing = o.lineSpacing;
            it.html = o.allowHtml;
            it.clipped = o.clipped;
            break;
        case ObjectKind::Barcode:
        case ObjectKind::Barcode2D:
            // The template's own value; a report fills in the expression (FillObjectItem).
            it.kind = PageItem::Barcode;
            it.font = o.font;
            it.rotation = ((o.rotation % 360) + 360) % 360;
            it.zoom = o.zoom;
            it.showText = o.showText;
            // The expression is shown in preference to the text, and it is encoded so the designer
            // shows a symbol.
            it.text = o.expression.isEmpty() ? o.text : o.expression;
            it.barcode = EncodeBarcode(o.barType, it.text);
            break;
        case ObjectKind::Picture:
            it.kind = PageItem::Picture;
            it.image = o.picture;
            it.keepAspectRatio = o.keepAspectRatio;
            it.center = o.center;
            break;
        case ObjectKind::Line:
            it.kind = PageItem::Line;
            it.line =
                o.diagonal || (o.width != 0 && o.height != 0)
                    ? QLineF(it.rect.topLeft(), it.rect.bottomRight())
                    : QLineF(it.rect.topLeft(), it.rect.topLeft() + QPointF(o.width, o.height));
            break;
        case ObjectKind::Shape:
            it.kind = PageItem::Shape;
            it.shape = o.shape;
            break;
    }
    return it;
}

namespace {

// Reads the value's trimmed string form as a number; text that does not parse is never zero, while
// " 0.00 " is.
bool isZero(const QVariant& v) {
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && d == 0;
}

}  // namespace

void FillObjectItem(PageItem& it, const ReportObject& o, const ExpressionResolver& resolve,
                    QStringList& notices) {
    if (o.kind == ObjectKind::Memo) {
        // Without expressions allowed the memo keeps its template text as written.
        if (o.allowExpressions) {
            ExpressionResolver values = resolve;
            if (o.hideZeros) {
                // Zero values come back as a null QVariant; the lambda holds resolve by reference
                // and is only used by ExpandText within this call.
                values = [&resolve](const QString& e) {
                    QVariant v = resolve(e);
                    return isZero(v) ? QVariant() : v;
                };
            }
            it.text = ExpandText(it.text, values, o.formatKind, o.formatStr);
        }
        // Only upright memos grow or shrink; the width is the measured text plus both gaps plus 1
        // px.
        if (o.autoWidth && it.rotation == 0) {
            const double w = TextWidth(it.text, MakeFont(o.font), TextStyleOf(o)) + 2 * o.gapX + 1;
            const double right = it.rect.right();
            const double center = it.rect.center().x();
            // setWidth keeps the left edge, which suits left alignment; right alignment puts the
            // right edge back and centre alignment the centre.
            it.rect.setWidth(w);
            if (o.hAlign == HAlign::Right) it.rect.moveRight(right);
            if (o.hAlign == HAlign::Center) it.rect.moveLeft(center - w / 2);
        }
        return;
    }
    // Only memos and barcodes take report values; every other kind keeps the item as ItemForObject
    // made it.
    if (o.kind != ObjectKind::Barcode && o.kind != ObjectKind::Barcode2D) return;
    QString value;
    // The value comes from the expression first, then from the data field as a DataSet."Field"
    // reference, and otherwise from the template text with its expressions filled in.
    if (!o.expression.isEmpty()) {
        value = FormatValue(resolve(o.expression), QString(), QString());
    } else if (!o.dataField.isEmpty()) {
        value = FormatValue(resolve(QStringLiteral("%1.\"%2\"").arg(o.dataSetName, o.dataField)),
                            QString(), QString());
    } else {
        value = ExpandText(o.text, resolve, QString(), QString());
    }
    it.text = value;
    it.barcode = EncodeBarcode(o.barType, value);
    // The notice gives the object's name, the barcode type, at most 40 characters of the value and
    // the encoder's error; identical notices are kept once, so many rows with the same failure
    // give one.
    if (!it.barcode.ok()) {
        const QString notice =
            QStringLiteral("条码 %1（%2）无法打印内容“%3”：%4")
                .arg(o.name, BarcodeTypeName(o.barType), value.left(40), it.barcode.error);
        if (!notices.contains(notice)) notices << notice;
    }
}

bool RenderToPagedDevice(QPagedPaintDevice& device, const PreparedReport& report) {
    // A report without pages paints nothing and reports failure.
    if (report.pages.isEmpty()) return false;
    // The first page's layout is set before the painter begins, so the first page already has its
    // paper size; later pages set theirs before newPage.
    device.setPageLayout(layoutFor(report.pages.first()));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        if (i > 0) {
            device.setPageLayout(layoutFor(page));
            if (!device.newPage()) return false;
        }
        painter.save();
        // Device pixels per page pixel; the page rectangle starts at the paper's corner.
        const double scale = device.logicalDpiX() / 96.0;
        painter.scale(scale, device.logicalDpiY() / 96.0);
        RenderPage(painter, page);
        painter.restore();
    }
    // The result of ending the painter is the result of the whole render.
    return painter.end();
}

data::Expected<bool> WritePdf(const PreparedReport& report, const QString& path,
                              const QString& title) {
    using R = data::Expected<bool>;
    if (report.pages.isEmpty()) return R::failure(QStringLiteral("报表没有任何页面，未生成 PDF。"));
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return R::failure(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    }
    {
        // The writer lives in its own scope, so it is gone before the file is committed.
        QPdfWriter writer(&file);
        // At 600 dpi RenderToPagedDevice scales each page pixel by 6.25.
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tarnex送货单打印软件"));
        if (!RenderToPagedDevice(writer, report)) {
            // Cancelling discards the temporary file, so the target keeps what it held before.
            file.cancelWriting();
            return R::failure(QStringLiteral("无法生成 PDF 文件“%1”。").arg(path));
        }
    }
    if (!file.commit()) {
        return R::failure(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    }
    return true;
}

QImage RenderPageImage(const PreparedPage& page, double dpi) {
    // A 794 x 1123 page at 192 dpi gives a 1588 x 2246 image.
    const QSizeF px = page.sizePx() * (dpi / 96.0);
    // expandedTo keeps the image at least 1 x 1 even for a page of zero size.
    QImage image(px.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // The format carries alpha, so the image is filled white first to give the page an opaque
    // background.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(dpi / 96.0, dpi / 96.0);
    RenderPage(painter, page);
    // The painter is ended before the image is returned, so the image is no longer painted on.
    painter.end();
    return image;
}

}  // namespace report
