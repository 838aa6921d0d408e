/*
 * Draws the designer's scene items: the paper with a drop shadow, an optional scan of the form and
 * a dashed margin rectangle; each band as a coloured caption strip over grid dots on its area; and
 * each object through the renderer's DrawPageItem, with an outline and resize handles. The items
 * keep copies of what setPaper, setBackground, setBand and setObject hand them and paint only from
 * those. Band items read the GridSettings through a pointer at every paint, so those settings must
 * outlive them. Handles, outlines and grid spacing keep a fixed size on screen because they are
 * divided by the painter's scale.
 */
#include "report/designer/DesignItems.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <cmath>

#include "report/Barcode.h"
#include "report/ReportRenderer.h"

namespace report::designer {
namespace {

// Drawn size of a handle in screen pixels; handleAt allows one more pixel on each side when hit
// testing.
constexpr double kHandlePx = 7;    // handle size on screen
// Used by shape() in item units: half of it is added on each side of the rectangle, so a line of
// zero height still has a strip 4 units tall to click.
constexpr double kLineGrabPx = 4;  // how far beside a thin line a click still takes it
const QColor kSelection(0x1e, 0x6f, 0xd9);

// Data bands, child bands, and the header, footer and group bands each get their own caption
// colour; every other kind shares a fourth.
QColor captionColor(BandKind kind) {
    switch (kind) {
        case BandKind::MasterData:
        case BandKind::DetailData:
        case BandKind::SubdetailData:
            return QColor(0xfd, 0xe9, 0xc8);
        case BandKind::Child:
            return QColor(0xe6, 0xf2, 0xe1);
        case BandKind::Header:
        case BandKind::Footer:
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
            return QColor(0xe4, 0xec, 0xf7);
        default:
            return QColor(0xec, 0xe6, 0xf5);
    }
}

// The painter's zoom, taken as the length of the transform's first column, which also holds under
// rotation: a 2x zoom gives m11 = 2 and m12 = 0, so 2. A degenerate transform gives 1, because
// callers divide by the result.
double viewScale(const QPainter* painter) {
    const double s = std::hypot(painter->worldTransform().m11(), painter->worldTransform().m12());
    return s > 0 ? s : 1;
}

}  // namespace

// ---- paper -----------------------------------------------------------------------------

PaperItem::PaperItem() {
    setZValue(-10);
    // Drawn once per zoom: a scaled scan and the grid are too slow to redraw on every drag step.
    setCacheMode(DeviceCoordinateCache);
}

void PaperItem::setPaper(const QSizeF& size, const QMarginsF& margins) {
    // Needed before size_ changes, because boundingRect is derived from it and the scene must
    // learn the old bounds first.
    prepareGeometryChange();
    size_ = size;
    margins_ = margins;
}

void PaperItem::setBackground(const QImage& image, double opacity) {
    background_ = image;
    opacity_ = opacity;
    update();
}

QRectF PaperItem::contentRect() const { return paperRect().marginsRemoved(margins_); }

// Four extra units to the right and below hold the shadow that paint offsets by (4, 4).
QRectF PaperItem::boundingRect() const { return paperRect().adjusted(0, 0, 4, 4); }

void PaperItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF paper = paperRect();
    p->fillRect(paper.translated(4, 4), QColor(0, 0, 0, 40));
    p->fillRect(paper, Qt::white);
    if (!background_.isNull()) {
        // The scan of the preprinted form covers the whole paper, as the paper is printed.
        p->save();
        p->setOpacity(opacity_);
        p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        p->drawImage(paper, background_);
        p->restore();
    }
    QPen margin(QColor(0x9a, 0xb4, 0xd6));
    margin.setCosmetic(true);
    margin.setStyle(Qt::DashLine);
    p->setPen(margin);
    p->setBrush(Qt::NoBrush);
    p->drawRect(contentRect());
}

// ---- band ------------------------------------------------------------------------------

BandItem::BandItem(ItemId id, const GridSettings* grid) : id_(id), grid_(grid) {
    setFlag(ItemIsSelectable, true);
    setZValue(-5);
    setCacheMode(DeviceCoordinateCache);
}

// Called by the scene's rebuild and also during a drag of the bottom edge, with a preview area of
// another height.
void BandItem::setBand(const QString& caption, const QRectF& area, BandKind kind) {
    prepareGeometryChange();
    caption_ = caption;
    area_ = area;
    kind_ = kind;
    update();
}

// The strip lies right above the area; the scene's layout leaves at least its height free above
// each band.
QRectF BandItem::captionRect() const {
    return QRectF(area_.left(), area_.top() - kCaptionHeight, area_.width(), kCaptionHeight);
}

QRectF BandItem::boundingRect() const { return area_.united(captionRect()).adjusted(-1, -1, 1, 1); }

// The bounding rectangle includes the area, so the area repaints with the band, but shape-based
// hit tests see only the caption.
QPainterPath BandItem::shape() const {
    QPainterPath path;
    path.addRect(captionRect());
    return path;
}

void BandItem::paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget*) {
    const QRectF caption = captionRect();
    p->fillRect(caption, captionColor(kind_));
    QFont font = p->font();
    font.setPixelSize(11);
    font.setBold(isSelected());
    p->setFont(font);
    p->setPen(QColor(0x3c, 0x44, 0x4d));
    p->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption_);

    if (grid_ && grid_->show && grid_->step > 0) {
        // Dots at the grid's crossings, drawn only where the view is large enough to see them.
        const double scale = viewScale(p);
        // The step is multiplied by 5 until the dots lie at least 6 screen pixels apart: a step of
        // 4 at scale 0.5 gives 2 pixels, so the step becomes 20, with 10 pixels between dots.
        double step = grid_->step;
        while (step * scale < 6) step *= 5;
        const QRectF visible = option->exposedRect.intersected(area_);
        QPen dot(QColor(0xc3, 0xc9, 0xd1));
        dot.setCosmetic(true);
        dot.setWidthF(1);
        p->setPen(dot);
        // The first crossing at or after the visible edge, counted from the band's own corner so
        // the dots line up with it: with left 40, visible from 53 and step 10, this gives 40 + 2 ×
        // 10 = 60.
        const double x0 = area_.left() + std::ceil((visible.left() - area_.left()) / step) * step;
        const double y0 = area_.top() + std::ceil((visible.top() - area_.top()) / step) * step;
        QList<QPointF> points;
        for (double y = y0; y <= visible.bottom(); y += step) {
            for (double x = x0; x <= visible.right(); x += step) points << QPointF(x, y);
        }
        if (!points.isEmpty()) p->drawPoints(points.constData(), int(points.size()));
    }
    QPen edge(isSelected() ? kSelection : QColor(0xa8, 0xb3, 0xc0));
    edge.setCosmetic(true);
    p->setPen(edge);
    p->setBrush(Qt::NoBrush);
    p->drawLine(area_.bottomLeft(), area_.bottomRight());
    p->drawLine(caption.topLeft(), caption.topRight());
}

// ---- object ----------------------------------------------------------------------------

ObjectItem::ObjectItem(ItemId id) : id_(id) {
    setFlag(ItemIsSelectable, true);
    setCacheMode(DeviceCoordinateCache);
}

PageItem DesignerDrawing(const ReportObject& object) {
    // Moved to (0, 0) because the item paints in its own coordinates and setObject places it with
    // setPos.
    ReportObject atOrigin = object;
    atOrigin.left = 0;
    atOrigin.top = 0;
    PageItem item = ItemForObject(atOrigin);
    if ((object.kind == ObjectKind::Barcode || object.kind == ObjectKind::Barcode2D) &&
        !object.expression.isEmpty()) {
        // Bars of the object's sample value, and under them the field it prints.
        BarcodeSymbol sample = EncodeBarcode(object.barType, object.text);
        // When the stored text does not encode for this kind, a fixed digit string is tried
        // instead; if that fails too, the drawing from ItemForObject stays as it is.
        if (!sample.ok()) sample = EncodeBarcode(object.barType, QStringLiteral("123456789012"));
        if (sample.ok()) {
            sample.text = object.expression;
            item.barcode = sample;
        }
    }
    return item;
}

void ObjectItem::setObject(const ReportObject& object, const QPointF& bandOrigin) {
    prepareGeometryChange();
    kind_ = object.kind;
    size_ = QSizeF(object.width, object.height);
    item_ = DesignerDrawing(object);
    // Lines and shapes always count as framed; other objects count as framed only with frame type
    // 15 and a positive width. Unframed objects get the dotted outline in paint.
    framed_ = object.kind == ObjectKind::Line || object.kind == ObjectKind::Shape ||
              (object.frame.typ == 15 && object.frame.width > 0);
    setPos(bandOrigin + QPointF(object.left, object.top));
    setVisible(true);
    // Objects that do not print are still shown, dimmed, so they can be selected and edited.
    setOpacity(object.visible ? 1.0 : 0.45);
    update();
}

// Normalized, so a line with a negative width or height still gets a proper rectangle for its
// handles and hit area.
QRectF ObjectItem::localRect() const { return QRectF(QPointF(0, 0), size_).normalized(); }

QRectF ObjectItem::sceneObjectRect() const { return QRectF(pos(), size_).normalized(); }

QList<QPointF> ObjectItem::handlePoints(const QRectF& r) {
    const QPointF c = r.center();
    // Clockwise from the top left, in the order of the Handle enum, so handleAt can turn an index
    // straight into a Handle.
    return {r.topLeft(),     QPointF(c.x(), r.top()),    r.topRight(),   QPointF(r.right(), c.y()),
            r.bottomRight(), QPointF(c.x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), c.y())};
}

ObjectItem::Handle ObjectItem::handleAt(const QPointF& scenePos, double scale) const {
    if (!isSelected()) return NoHandle;
    const QPointF local = mapFromScene(scenePos);
    // Half the side of the hit square in item units: (7 / 2 + 1) / scale, so 4.5 at scale 1 and
    // 2.25 at scale 2. Where the handles of a tiny object overlap, the first one in the list wins.
    const double half = (kHandlePx / 2 + 1) / scale;
    const QList<QPointF> points = handlePoints(localRect());
    for (int i = 0; i < points.size(); ++i) {
        if (std::abs(points[i].x() - local.x()) <= half &&
            std::abs(points[i].y() - local.y()) <= half) {
            return Handle(i);
        }
    }
    return NoHandle;
}

QRectF ObjectItem::boundingRect() const {
    // Room for the frame's width and the handles at a small zoom.
    const double pad = qMax(item_.frame.width, 1.0) + 8;
    return localRect().adjusted(-pad, -pad, pad, pad);
}

QPainterPath ObjectItem::shape() const {
    QPainterPath path;
    path.addRect(
        localRect().adjusted(-kLineGrabPx / 2, -kLineGrabPx / 2, kLineGrabPx / 2, kLineGrabPx / 2));
    return path;
}

void ObjectItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
    DrawPageItem(*p, item_);
    const QRectF r = localRect();
    const double scale = viewScale(p);
    // An unselected object without a frame of its own gets a dotted outline; a selected one gets
    // the dashed selection outline instead.
    if (!framed_ && !isSelected()) {
        QPen outline(QColor(0xb0, 0xb8, 0xc4));
        outline.setCosmetic(true);
        outline.setStyle(Qt::DotLine);
        p->setPen(outline);
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
    }
    if (isSelected()) {
        QPen pen(kSelection);
        pen.setCosmetic(true);
        pen.setStyle(Qt::DashLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        // Divided by the scale, so the handles stay 7 screen pixels square; the pen of width 0 is
        // one pixel wide.
        const double size = kHandlePx / scale;
        p->setPen(QPen(kSelection, 0));
        p->setBrush(Qt::white);
        for (const QPointF& h : handlePoints(r)) {
            p->drawRect(QRectF(h.x() - size / 2, h.y() - size / 2, size, size));
        }
    }
}

}  // namespace report::designer
