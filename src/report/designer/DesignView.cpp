/*
 * Draws the millimetre rulers and handles zoom for the designer's graphics view. Each Ruler is a
 * child widget that resizeEvent places in the view's top and left margins. When it paints, it asks
 * the view for the scene origin and the current zoom and draws its ticks from those. setZoom
 * clamps the factor, applies it as a uniform scale transform and repaints both rulers. Scrolling
 * and setRulerOrigin also repaint them, so the ticks stay lined up with the paper. Ctrl+wheel
 * zooms around the point under the mouse.
 */
#include "report/designer/DesignView.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "report/ReportModel.h"

namespace report::designer {
namespace {

// Every requested zoom is clamped to these bounds, so zoomIn and zoomOut stop changing anything
// once a limit is reached.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 8.0;

}  // namespace

Ruler::Ruler(Qt::Orientation orientation, DesignView* view)
    : QWidget(view), orientation_(orientation), view_(view) {
    // The object name tells the two rulers apart.
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("rulerTop")
                                                : QStringLiteral("rulerLeft"));
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf2, 0xf3, 0xf5));
    p.setPen(QColor(0x9a, 0xa0, 0xa6));
    const bool horizontal = orientation_ == Qt::Horizontal;
    if (horizontal) {
        // A one-pixel border along the edge that faces the viewport: the bottom for the top ruler,
        // the right edge for the left ruler.
        p.drawLine(0, height() - 1, width(), height() - 1);
    } else {
        p.drawLine(width() - 1, 0, width() - 1, height());
    }
    // Where the paper's corner lies in this ruler's pixels (the rulers line up with the
    // viewport).
    const QPoint originInViewport = view_->mapFromScene(view_->rulerOrigin());
    // The ruler's geometry starts where the viewport starts along its axis, so a viewport
    // coordinate is also a ruler coordinate; zero is where millimetre 0 falls.
    const double zero = horizontal ? originInViewport.x() : originInViewport.y();
    const double pxPerMm = kPxPerMm * view_->zoom();
    const int length = horizontal ? width() : height();
    // Label every 10 mm, or every 50 mm when zoomed far out.
    const int labelStep = pxPerMm * 10 < 30 ? 50 : 10;
    // When a millimetre is narrower than 2 px, ticks go every 5 mm, so at 1.5 px/mm they are 7.5
    // px apart.
    const int tickStep = pxPerMm < 2 ? 5 : 1;
    // The first and last visible millimetre, which can be negative to the left of or above the
    // paper. With zero at 100, 4 px/mm and a length of 500, the range is -25 to 100.
    const int first = int(std::floor(-zero / pxPerMm));
    const int last = int(std::ceil((length - zero) / pxPerMm));
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QColor(0x55, 0x5b, 0x61));
    // Subtracting the remainder rounds first toward zero to a multiple of tickStep, so ticks
    // always sit on whole multiples: -23 with step 5 starts at -20, and 7 starts at 5.
    for (int mm = first - first % tickStep; mm <= last; mm += tickStep) {
        const double pos = zero + mm * pxPerMm;
        // Labelled marks span almost the full ruler breadth, 5 mm marks are 8 px and all others
        // are 4 px. For negative millimetres the C++ remainder is zero on the same multiples, so
        // the marks stay symmetric around 0.
        const int tick = mm % labelStep == 0 ? kBreadth - 4 : (mm % 5 == 0 ? 8 : 4);
        if (horizontal) {
            p.drawLine(QPointF(pos, height() - tick), QPointF(pos, height()));
            if (mm % labelStep == 0) p.drawText(QPointF(pos + 2, 10), QString::number(mm));
        } else {
            p.drawLine(QPointF(width() - tick, pos), QPointF(width(), pos));
            if (mm % labelStep == 0) {
                p.save();
                // Vertical labels are turned a quarter turn so they read downward beside their
                // tick.
                p.translate(10, pos + 2);
                p.rotate(90);
                p.drawText(QPointF(0, 0), QString::number(mm));
                p.restore();
            }
        }
    }
}

DesignView::DesignView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setObjectName(QStringLiteral("designView"));
    // These margins free the strips that resizeEvent covers with the two rulers.
    setViewportMargins(Ruler::kBreadth, Ruler::kBreadth, 0, 0);
    // When the paper is narrower than the viewport it stays centred horizontally and starts at the
    // top.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setDragMode(QGraphicsView::RubberBandDrag);
    // Mouse tracking delivers mouse moves without a pressed button, so the scene can update the
    // cursor over band edges.
    viewport()->setMouseTracking(true);  // the cursor shows where a band edge can be pulled
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    setRenderHint(QPainter::Antialiasing, true);
    setRenderHint(QPainter::TextAntialiasing, true);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setBackgroundBrush(QColor(0xd5, 0xd8, 0xdc));
    setAcceptDrops(true);
    // Strong focus lets key presses reach the scene for keyboard edits.
    setFocusPolicy(Qt::StrongFocus);
    top_ = new Ruler(Qt::Horizontal, this);
    left_ = new Ruler(Qt::Vertical, this);
}

void DesignView::setRulerOrigin(const QPointF& origin) {
    origin_ = origin;
    top_->update();
    left_->update();
}

void DesignView::setZoom(double zoom) {
    zoom = qBound(kMinZoom, zoom, kMaxZoom);
    // Nothing happens only when both the stored zoom and the transform's scale already equal the
    // clamped value. Only a real change emits zoomChanged.
    if (qFuzzyCompare(zoom, zoom_) && transform().m11() == zoom) return;
    zoom_ = zoom;
    setTransform(QTransform::fromScale(zoom, zoom));
    top_->update();
    left_->update();
    emit zoomChanged(zoom_);
}

// Each step multiplies or divides by 1.25: from 1.0, zooming in gives 1.25 and then 1.5625, and
// zooming out gives 0.8.
void DesignView::zoomIn() { setZoom(zoom_ * 1.25); }
void DesignView::zoomOut() { setZoom(zoom_ / 1.25); }

// This does nothing until setPaperWidth has given a positive width. The 40 px leave some slack: an
// 840 px viewport and 800-unit paper give a zoom of 1.0.
void DesignView::fitWidth() {
    if (paperWidth_ <= 0) return;
    const double room = viewport()->width() - 40;
    setZoom(room / paperWidth_);
}

void DesignView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // The scene point under the mouse is captured before the zoom changes the mapping.
        const QPointF anchor = mapToScene(event->position().toPoint());
        if (event->angleDelta().y() > 0) {
            zoomIn();
        } else if (event->angleDelta().y() < 0) {
            zoomOut();
        }
        // Keep the point under the mouse where it was.
        const QPointF moved = mapFromScene(anchor) - event->position();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(moved.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(moved.y()));
        event->accept();
        return;
    }
    // Without Ctrl, the wheel scrolls as usual.
    QGraphicsView::wheelEvent(event);
}

void DesignView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    const QRect area = contentsRect();
    // The rulers are laid over the margin strips; the square where they meet at the top-left stays
    // empty.
    top_->setGeometry(area.left() + Ruler::kBreadth, area.top(), area.width() - Ruler::kBreadth,
                      Ruler::kBreadth);
    left_->setGeometry(area.left(), area.top() + Ruler::kBreadth, Ruler::kBreadth,
                       area.height() - Ruler::kBreadth);
}

void DesignView::scrollContentsBy(int dx, int dy) {
    // Both rulers are repainted so their ticks follow the scrolled content.
    QGraphicsView::scrollContentsBy(dx, dy);
    top_->update();
    left_->update();
}

}  // namespace report::designer
