/*
 * Keeps the graphics scene of one template page in step with the TemplateDocument and turns mouse
 * and key input into undo stack commands. Most document signals rebuild the scene: bands are laid
 * out top to bottom, band and object items are created, updated or deleted by id, z values follow
 * file order, and the selection is put back; only objectChanged refreshes a single item. A left
 * press picks a mode (insert, resize by handle, band height by bottom edge, move, band selection,
 * or a rubber band left to the view). Moving the mouse changes only the items as a preview, and
 * the release pushes one command, or rebuilds when nothing changed. selectionOrder_ holds the
 * selected objects in the order they were picked.
 */
#include "report/designer/DesignScene.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QUndoStack>
#include <cmath>

#include "report/TemplateDocument.h"
#include "report/designer/Background.h"
#include "report/designer/commands/MoveObjectsCommand.h"
#include "report/designer/commands/ResizeObjectsCommand.h"
#include "report/designer/commands/SetBandPropertyCommand.h"

namespace report::designer {
namespace {

// Compared with the sum of the x and y movement, divided by the view's scale, so a drag needs 3
// screen pixels at any zoom; a shorter movement counts as a plain click.
constexpr double kDragStartPx = 3;  // screen pixels the mouse moves before a drag starts
constexpr double kMinSize = 2;      // smallest width or height a handle leaves
constexpr double kEdgePx = 3;       // screen pixels either side of a band's bottom edge

// Rounds to two decimals: 12.3456 × 100 = 1234.56, which rounds to 1235, giving 12.35.
double round2(double v) { return std::round(v * 100) / 100; }

// The band's name, then its data set after a colon, then marks for a group condition, for rows per
// page when fixedRows is above zero, for a child band and for a hidden band; each part is added
// only when it is set.
QString bandCaption(const Band& b) {
    QString caption = b.name;
    if (!b.dataSetName.isEmpty()) caption += ": " + b.dataSetName;
    if (!b.condition.isEmpty()) caption += QStringLiteral("  分组 %1").arg(b.condition);
    if (b.fixedRows > 0) caption += QStringLiteral("  每页 %1 行").arg(b.fixedRows);
    if (!b.childName.isEmpty()) caption += QStringLiteral("  → 子区 %1").arg(b.childName);
    if (!b.visible) caption += QStringLiteral("  （隐藏）");
    return caption;
}

}  // namespace

DesignScene::DesignScene(TemplateDocument* doc, QUndoStack* stack, QObject* parent)
    : QGraphicsScene(parent), doc_(doc), stack_(stack) {
    // No index: items are found by a linear search, so moving them at each drag step needs no
    // index update.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    paper_ = new PaperItem;
    addItem(paper_);
    // An edit of one object refreshes just its item; every other change of the document listed
    // here rebuilds the whole scene.
    connect(doc_, &TemplateDocument::objectChanged, this, &DesignScene::updateObject);
    connect(doc_, &TemplateDocument::reset, this, &DesignScene::rebuild);
    connect(doc_, &TemplateDocument::objectAdded, this, &DesignScene::rebuild);
    connect(doc_, &TemplateDocument::objectRemoved, this, &DesignScene::rebuild);
    connect(doc_, &TemplateDocument::objectMoved, this, &DesignScene::rebuild);
    connect(doc_, &TemplateDocument::bandAdded, this, &DesignScene::rebuild);
    connect(doc_, &TemplateDocument::bandRemoved, this, &DesignScene::rebuild);
    connect(doc_, &TemplateDocument::bandChanged, this, &DesignScene::rebuild);
    connect(doc_, &TemplateDocument::pageChanged, this, &DesignScene::rebuild);
    // Keeps selectionOrder_ in step with what the user selects by clicks and rubber bands.
    connect(this, &QGraphicsScene::selectionChanged, this, &DesignScene::trackSelection);
    rebuild();
}

DesignScene::~DesignScene() {
    // The items go before the members that follow their selection.
    blockSignals(true);
    clear();
}

void DesignScene::setPage(int page) {
    if (page < 0 || page >= doc_->model().pages.size() || page == page_) return;
    {
        // Cleared with signals blocked, so trackSelection does not run; rebuild then finds nothing
        // to restore and reports the empty selection once.
        const QSignalBlocker block(this);
        clearSelection();
        selectionOrder_.clear();
    }
    setPendingInsert(std::nullopt);
    page_ = page;
    rebuild();
}

void DesignScene::layOutBands() {
    // Computes only the areas, the band order, the paper and the scene rectangle; rebuild then
    // brings the items in line with them.
    bandAreas_.clear();
    bandOrder_.clear();
    if (doc_->model().pages.isEmpty()) return;
    // A template read anew may have fewer pages.
    page_ = qBound(0, page_, int(doc_->model().pages.size()) - 1);
    const ReportPage& page = doc_->model().pages[this->page()];
    const QSizeF paper(page.paperWidth * kPxPerMm, page.paperHeight * kPxPerMm);
    const QMarginsF margins(page.leftMargin * kPxPerMm, page.topMargin * kPxPerMm,
                            page.rightMargin * kPxPerMm, page.bottomMargin * kPxPerMm);
    const double left = margins.left();
    // The bands span the paper between the margins and are never less than 20 units wide.
    const double width = qMax(20.0, paper.width() - margins.left() - margins.right());
    // Bands top to bottom as their tops say; one that would overlap the band above (or its
    // caption) is shown below it. The file's tops stay as they are.
    QList<const Band*> bands;
    for (const Band& b : page.bands) bands << &b;
    std::stable_sort(bands.begin(), bands.end(),
                     [](const Band* a, const Band* b) { return a->top < b->top; });
    double bottom = margins.top();
    for (const Band* b : bands) {
        // Worked case: with a top margin of 40, band A (top 0, height 100) lands at max(40, 58) =
        // 58, so its area runs to 158; band B (top 100) lands at max(140, 176) = 176. The first
        // band always sits one caption height below the margin.
        const double top = qMax(margins.top() + b->top, bottom + BandItem::kCaptionHeight);
        const QRectF area(left, top, width, qMax(0.0, b->height));
        bandAreas_.insert(b->id, area);
        bandOrder_ << b->id;
        bottom = area.bottom();
    }
    // The paper grows to hold the last band plus the bottom margin, and never shrinks below its
    // own height.
    paper_->setPaper(QSizeF(paper.width(), qMax(paper.height(), bottom + margins.bottom())),
                     margins);
    const Background bg = ReadBackground(page);
    paper_->setBackground(bg.image, bg.opacity);
    setSceneRect(paper_->paperRect().adjusted(-40, -40, 40, 40));
}

void DesignScene::rebuild() {
    // Taken before the items are updated or deleted, so the selection can be put back afterwards.
    const QList<ItemId> keepSelected = selectedObjects();
    const ItemId keepBand = selectedBand();
    layOutBands();
    // Bands
    for (auto it = bands_.begin(); it != bands_.end();) {
        // Band items whose band is no longer laid out on this page are deleted.
        if (!bandAreas_.contains(it.key())) {
            delete it.value();
            it = bands_.erase(it);
        } else {
            ++it;
        }
    }
    for (ItemId id : bandOrder_) {
        const Band* b = doc_->band(id);
        BandItem* item = bands_.value(id);
        if (!item) {
            // Each band item shares the scene's own grid_, so a change to the grid reaches all of
            // them at their next paint.
            item = new BandItem(id, &grid_);
            addItem(item);
            bands_.insert(id, item);
        }
        item->setBand(bandCaption(*b), bandAreas_.value(id), b->kind);
    }
    // Objects
    QSet<ItemId> present;
    for (ItemId bandId : containers()) {
        for (ItemId id : doc_->objectIds(bandId)) {
            present.insert(id);
            ObjectItem* item = objects_.value(id);
            if (!item) {
                item = new ObjectItem(id);
                addItem(item);
                objects_.insert(id, item);
            }
            // Every object is refreshed, changed or not, at its band's current origin.
            item->setObject(*doc_->object(id), bandOrigin(bandId));
        }
    }
    for (auto it = objects_.begin(); it != objects_.end();) {
        // Objects gone from the page lose their item and their place in the selection order.
        if (!present.contains(it.key())) {
            selectionOrder_.removeAll(it.key());
            delete it.value();
            it = objects_.erase(it);
        } else {
            ++it;
        }
    }
    // The z order follows the file order, as printing draws it: the page's own objects
    // under what the bands print.
    qreal z = 0;
    // Each object sits 0.001 above the one before it, so all of them are above 0 and therefore
    // over the band items at -5 and the paper at -10.
    for (ItemId id : doc_->objectIds(doc_->pageArea(page_))) {
        objects_.value(id)->setZValue(z += 0.001);
    }
    for (ItemId bandId : bandOrder_) {
        for (ItemId id : doc_->objectIds(bandId)) objects_.value(id)->setZValue(z += 0.001);
    }
    // Objects are restored first, skipping ids without items; the band is restored only when no
    // objects were selected and it still has an item.
    if (!keepSelected.isEmpty()) {
        selectObjects(keepSelected);
    } else if (keepBand && bands_.contains(keepBand)) {
        selectBand(keepBand);
    }
    emit selectionEdited();
}

void DesignScene::updateObject(ItemId id) {
    ObjectItem* item = objects_.value(id);
    const ReportObject* o = doc_->object(id);
    // An unknown id, or an object that has no item yet, falls back to a full rebuild.
    if (!item || !o) return rebuild();
    item->setObject(*o, bandOrigin(doc_->bandOf(id)));
    if (item->isSelected()) emit selectionEdited();
}

void DesignScene::trackSelection() {
    QList<ItemId> now;
    for (QGraphicsItem* i : selectedItems()) {
        if (i->type() == ObjectItem::Type) now << static_cast<ObjectItem*>(i)->id();
    }
    if (!now.isEmpty()) {
        // Objects and a band are never selected together (a rubber band may touch a caption).
        const QSignalBlocker block(this);
        // Signals are blocked, so deselecting the bands does not run this slot again.
        for (BandItem* band : std::as_const(bands_)) band->setSelected(false);
    }
    // Ids still selected keep their order and new ones are appended: with order [A, B], and B and
    // C now selected, the order becomes [B, C].
    selectionOrder_.removeIf([&](ItemId id) { return !now.contains(id); });
    for (ItemId id : now) {
        if (!selectionOrder_.contains(id)) selectionOrder_ << id;
    }
    emit selectionEdited();
}

QList<ItemId> DesignScene::selectedObjects() const { return selectionOrder_; }

// The first selected band item, or 0, which every caller here takes as meaning no band.
ItemId DesignScene::selectedBand() const {
    for (QGraphicsItem* i : selectedItems()) {
        if (i->type() == BandItem::Type) return static_cast<BandItem*>(i)->id();
    }
    return 0;
}

void DesignScene::selectObjects(const QList<ItemId>& ids) {
    {
        // Blocked so that trackSelection does not reorder; ids without an item are skipped, the
        // others keep the order given, and selectionEdited goes out once.
        const QSignalBlocker block(this);
        clearSelection();
        selectionOrder_.clear();
        for (ItemId id : ids) {
            if (ObjectItem* item = objects_.value(id)) {
                item->setSelected(true);
                selectionOrder_ << id;
            }
        }
    }
    emit selectionEdited();
}

void DesignScene::selectBand(ItemId id) {
    {
        const QSignalBlocker block(this);
        clearSelection();
        selectionOrder_.clear();
        if (BandItem* item = bands_.value(id)) item->setSelected(true);
    }
    emit selectionEdited();
}

// The band is chosen in this order: the selected band, else the band of the first selected object,
// else the first master data band in layout order, else the first band, or 0 when the page has
// none.
ItemId DesignScene::targetBand() const {
    if (const ItemId band = selectedBand()) return band;
    if (!selectionOrder_.isEmpty()) return doc_->bandOf(selectionOrder_.first());
    for (ItemId id : bandOrder_) {
        if (doc_->band(id)->kind == BandKind::MasterData) return id;
    }
    return bandOrder_.value(0);
}

QList<ItemId> DesignScene::containers() const {
    QList<ItemId> all = bandOrder_;
    if (const ItemId area = doc_->pageArea(page_)) all << area;
    return all;
}

QPointF DesignScene::bandOrigin(ItemId band) const {
    // Objects on the page itself are placed from the corner of the content rectangle, others from
    // the corner of their band's area; an id that is not laid out gives (0, 0).
    if (band && band == doc_->pageArea(page_)) return paper_->contentRect().topLeft();
    return bandAreas_.value(band).topLeft();
}

ItemId DesignScene::bandAt(const QPointF& p) const {
    for (ItemId id : bandOrder_) {
        const QRectF area = bandAreas_.value(id);
        // The caption strip above the area counts as part of the band, the bottom edge does not,
        // and points up to 40 units to either side still match. The layout keeps bands from
        // overlapping, so at most one band matches.
        const QRectF withCaption = area.adjusted(0, -BandItem::kCaptionHeight, 0, 0);
        if (p.y() >= withCaption.top() && p.y() < area.bottom() && p.x() >= area.left() - 40 &&
            p.x() <= area.right() + 40) {
            return id;
        }
    }
    return 0;
}

ItemId DesignScene::bandEdgeAt(const QPointF& p) const {
    // 3 screen pixels expressed in scene units: 1.5 at a zoom of 2.
    const double tolerance = kEdgePx / viewScale();
    // From the bottom up, so that a band of no height can still be pulled open.
    for (auto it = bandOrder_.crbegin(); it != bandOrder_.crend(); ++it) {
        const QRectF area = bandAreas_.value(*it);
        if (std::abs(p.y() - area.bottom()) <= tolerance && p.x() >= area.left() &&
            p.x() <= area.right()) {
            return *it;
        }
    }
    return 0;
}

double DesignScene::viewScale() const {
    return views().isEmpty() ? 1.0 : views().first()->transform().m11();
}

// Rounds the point itself to the nearest grid multiple, so callers pass band-relative points: with
// a step of 10, (23.7, 16) gives (20, 20). Without snapping, only two decimals are kept.
QPointF DesignScene::snapped(const QPointF& p) const {
    if (!grid_.snap || grid_.step <= 0) return QPointF(round2(p.x()), round2(p.y()));
    return QPointF(round2(std::round(p.x() / grid_.step) * grid_.step),
                   round2(std::round(p.y() / grid_.step) * grid_.step));
}

// Rounds a displacement rather than a position, and keeps full precision; without snapping the
// delta is returned unchanged.
QPointF DesignScene::snappedDelta(const QPointF& d) const {
    if (!grid_.snap || grid_.step <= 0) return d;
    return QPointF(std::round(d.x() / grid_.step) * grid_.step,
                   std::round(d.y() / grid_.step) * grid_.step);
}

// The topmost object whose shape covers the point; band and paper items are passed over.
ObjectItem* DesignScene::objectAt(const QPointF& scenePos) const {
    for (QGraphicsItem* i : items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        if (i->type() == ObjectItem::Type) return static_cast<ObjectItem*>(i);
    }
    return nullptr;
}

// ---- mouse -----------------------------------------------------------------------------

void DesignScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QGraphicsScene::mousePressEvent(event);
    mode_ = Mode::None;
    dragging_ = false;
    pressPos_ = event->scenePos();
    // With a tool pending, the press inserts into the band under it or, inside the margins, into
    // the page area; anywhere else the press is handled as usual and the tool stays pending.
    if (pendingInsert_) {
        // Outside the bands a new object goes onto the page itself.
        ItemId band = bandAt(pressPos_);
        if (!band && paper_->contentRect().contains(pressPos_)) band = doc_->pageArea(page_);
        if (band) {
            const ObjectKind kind = *pendingInsert_;
            setPendingInsert(std::nullopt);
            // The offset from the band's origin is snapped, not the scene position.
            insertObject(kind, band, snapped(pressPos_ - bandOrigin(band)));
            event->accept();
            return;
        }
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A handle of a selected object starts a resize.
    if (!shift) {
        // Selected objects are tried in selection order and the first handle hit wins; with Shift
        // held, no resize starts.
        for (ItemId id : selectionOrder_) {
            ObjectItem* item = objects_.value(id);
            const auto handle =
                item ? item->handleAt(pressPos_, viewScale()) : ObjectItem::NoHandle;
            if (handle != ObjectItem::NoHandle) {
                mode_ = Mode::Resize;
                grabbed_ = item;
                handle_ = handle;
                // Kept unnormalized, so a line's negative extent survives the resize.
                startRect_ = QRectF(item->pos(), item->objectSize());
                event->accept();
                return;
            }
        }
    }
    // The bottom edge of a band changes its height.
    if (const ItemId band = shift ? 0 : bandEdgeAt(pressPos_)) {
        mode_ = Mode::BandHeight;
        grabbedBand_ = band;
        // The height stored in the document; draggedBandHeight adds the mouse movement to it.
        startHeight_ = doc_->band(band)->height;
        event->accept();
        return;
    }
    if (ObjectItem* item = objectAt(pressPos_)) {
        if (shift) {
            item->setSelected(!item->isSelected());
            event->accept();
            return;
        }
        // A press on an unselected object replaces the selection; a press on a selected object
        // keeps the whole group, so the group moves together.
        if (!item->isSelected()) {
            clearSelection();
            item->setSelected(true);
        }
        mode_ = Mode::Move;
        grabbed_ = item;
        startPos_.clear();
        for (ItemId id : selectionOrder_) startPos_.insert(id, objects_.value(id)->pos());
        event->accept();
        return;
    }
    for (QGraphicsItem* i : items(pressPos_)) {
        if (i->type() == BandItem::Type && i->shape().contains(pressPos_)) {
            selectBand(static_cast<BandItem*>(i)->id());
            event->accept();
            return;
        }
    }
    // Empty paper: the view starts a rubber band.
    if (!shift) clearSelection();
    event->ignore();
}

void DesignScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (mode_ == Mode::None) {
        if (!(event->buttons() & Qt::LeftButton)) updateCursor(event->scenePos());
        return QGraphicsScene::mouseMoveEvent(event);
    }
    const QPointF delta = event->scenePos() - pressPos_;
    if (!dragging_) {
        // Until the threshold is passed nothing moves, and a release at that point pushes no
        // command.
        if (std::abs(delta.x()) + std::abs(delta.y()) < kDragStartPx / viewScale()) return;
        dragging_ = true;
    }
    if (mode_ == Mode::Move) {
        // Moved by whole grid steps, so that objects keep their distances to the ones around
        // them, also where a template was laid out off the grid.
        const QPointF step = snappedDelta(delta);
        // With a step of 10, a drag of 27 units moves every selected item by 30.
        for (auto it = startPos_.cbegin(); it != startPos_.cend(); ++it) {
            if (ObjectItem* item = objects_.value(it.key())) item->setPos(it.value() + step);
        }
    } else if (mode_ == Mode::Resize) {
        const ReportObject* o = doc_->object(grabbed_->id());
        if (!o) return;
        // A copy of the stored object with the new rectangle, drawn through setObject as printing
        // would draw it; the document stays unchanged until the release.
        ReportObject preview = *o;
        const QRectF r = resizedRect(event->scenePos());
        const QPointF origin = bandOrigin(doc_->bandOf(o->id));
        preview.left = r.left() - origin.x();
        preview.top = r.top() - origin.y();
        preview.width = r.width();
        preview.height = r.height();
        grabbed_->setObject(preview, origin);
    } else if (mode_ == Mode::BandHeight) {
        // Only the band item's area changes; the objects and the bands below stay where they were
        // until the rebuild.
        showBandHeight(draggedBandHeight(event->scenePos()));
    }
    event->accept();
}

void DesignScene::updateCursor(const QPointF& scenePos) {
    // A cross cursor while a tool is pending, otherwise vertical arrows over a band's bottom edge;
    // the cursor is set only where the view's current one differs.
    Qt::CursorShape shape = pendingInsert_ ? Qt::CrossCursor : Qt::ArrowCursor;
    if (!pendingInsert_ && bandEdgeAt(scenePos)) shape = Qt::SizeVerCursor;
    for (QGraphicsView* v : views()) {
        if (v->viewport()->cursor().shape() != shape) v->viewport()->setCursor(shape);
    }
}

// The height the dragged edge gives: the bottom on the band's grid while snapping is on.
double DesignScene::draggedBandHeight(const QPointF& scenePos) const {
    // Start 100, mouse 23.4 lower, step 10: 123.4 rounds to 120. Dragging above the band's top
    // gives 0.
    double h = startHeight_ + (scenePos.y() - pressPos_.y());
    if (grid_.snap && grid_.step > 0) h = std::round(h / grid_.step) * grid_.step;
    return qMax(0.0, round2(h));
}

void DesignScene::showBandHeight(double height) {
    BandItem* item = bands_.value(grabbedBand_);
    const Band* b = doc_->band(grabbedBand_);
    if (!item || !b) return;
    QRectF area = bandAreas_.value(grabbedBand_);
    area.setHeight(height);
    item->setBand(bandCaption(*b), area, b->kind);
}

void DesignScene::finishBandHeight() {
    const Band* b = doc_->band(grabbedBand_);
    const double height = draggedBandHeight(lastPos_);
    // A change under 0.005 pushes nothing; the rebuild puts the item back at the stored height.
    if (!b || std::abs(height - b->height) < 0.005) {
        rebuild();
        return;
    }
    // One undo step of its own: a drag never merges with a height typed in the panel.
    stack_->beginMacro(QStringLiteral("调整%1的高度").arg(b->name));
    stack_->push(new SetBandPropertyCommand(doc_, grabbedBand_, QStringLiteral("Height"), height));
    stack_->endMacro();
}

QRectF DesignScene::resizedRect(const QPointF& scenePos) const {
    // The snapped mouse movement is added to the edges the handle moves: with the Right handle on
    // a rectangle at x 50 of width 100, a movement of 17 on a step of 10 adds 20, giving a width
    // of 120.
    const QPointF d = snappedDelta(scenePos - pressPos_);
    QRectF r = startRect_;
    const bool isLine = grabbed_->kind() == ObjectKind::Line;
    const double minSize = isLine ? 0 : kMinSize;
    switch (handle_) {
        case ObjectItem::TopLeft:
            r.setTopLeft(startRect_.topLeft() + d);
            break;
        case ObjectItem::Top:
            r.setTop(startRect_.top() + d.y());
            break;
        case ObjectItem::TopRight:
            r.setTopRight(startRect_.topRight() + d);
            break;
        case ObjectItem::Right:
            r.setRight(startRect_.right() + d.x());
            break;
        case ObjectItem::BottomRight:
            r.setBottomRight(startRect_.bottomRight() + d);
            break;
        case ObjectItem::Bottom:
            r.setBottom(startRect_.bottom() + d.y());
            break;
        case ObjectItem::BottomLeft:
            r.setBottomLeft(startRect_.bottomLeft() + d);
            break;
        case ObjectItem::Left:
            r.setLeft(startRect_.left() + d.x());
            break;
        default:
            break;
    }
    // Other objects are normalized, so pulling an edge past the opposite one flips the rectangle;
    // lines skip this step and have a minimum of zero.
    if (!isLine) r = r.normalized();
    if (r.width() < minSize) r.setWidth(minSize);
    if (r.height() < minSize) r.setHeight(minSize);
    return r;
}

void DesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (mode_ == Mode::None) return QGraphicsScene::mouseReleaseEvent(event);
    const Mode mode = mode_;
    mode_ = Mode::None;
    lastPos_ = event->scenePos();
    if (dragging_) {
        if (mode == Mode::Move) finishMove();
        if (mode == Mode::Resize) finishResize();
        if (mode == Mode::BandHeight) finishBandHeight();
    }
    dragging_ = false;
    grabbed_ = nullptr;
    grabbedBand_ = 0;
    event->accept();
}

void DesignScene::finishMove() {
    QList<MoveObjectsCommand::Move> moves;
    for (ItemId id : selectionOrder_) {
        ObjectItem* item = objects_.value(id);
        const ReportObject* o = doc_->object(id);
        if (!item || !o) continue;
        // Objects go into the band they are dropped on; those on the page itself stay there,
        // wherever they are moved.
        const ItemId from = doc_->bandOf(id);
        // A page-area object stays on the page; any other object goes to the band under its
        // top-left corner, or stays in its own band when no band is there.
        ItemId to = from == doc_->pageArea(page_) ? from : bandAt(item->pos());
        if (!to) to = from;
        const QPointF at = item->pos() - bandOrigin(to);
        MoveObjectsCommand::Move m{id, from, to, QPointF(o->left, o->top),
                                   QPointF(round2(at.x()), round2(at.y()))};
        if (m.from != m.to || from != to) moves << m;
    }
    // Nothing to push: the rebuild returns the items to the positions stored in the document.
    if (moves.isEmpty()) {
        rebuild();
        return;
    }
    stack_->push(new MoveObjectsCommand(doc_, moves, false));
}

void DesignScene::finishResize() {
    const ReportObject* o = doc_->object(grabbed_->id());
    if (!o) return;
    const QPointF origin = bandOrigin(doc_->bandOf(o->id));
    // The item's geometry, made band-relative and rounded, is compared with the stored rectangle;
    // if they are equal, nothing is pushed.
    const QRectF now(grabbed_->pos() - origin, grabbed_->objectSize());
    const QRectF from = SetGeometryCommand::rectOf(*o);
    const QRectF to(round2(now.x()), round2(now.y()), round2(now.width()), round2(now.height()));
    if (to == from) return;
    stack_->push(new ResizeObjectsCommand(doc_, {{o->id, from, to}}, false));
}

void DesignScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    ObjectItem* item = objectAt(event->scenePos());
    if (item) {
        // Clears the mode that the first press of the double click may have set.
        mode_ = Mode::None;
        emit editRequested(item->id());
        event->accept();
        return;
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void DesignScene::keyPressEvent(QKeyEvent* event) {
    // Arrow keys step by one grid step, or by 1 when the grid has no step; Ctrl moves the
    // selection, Shift resizes it, and a plain arrow goes to the base class.
    const double step = grid_.step > 0 ? grid_.step : 1;
    double dx = 0, dy = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        case Qt::Key_Delete:
            if (!selectionOrder_.isEmpty()) {
                deleteSelection();
            } else if (selectedBand()) {
                deleteSelectedBand();
            }
            event->accept();
            return;
        case Qt::Key_Escape:
            setPendingInsert(std::nullopt);
            clearSelection();
            event->accept();
            return;
        default:
            return QGraphicsScene::keyPressEvent(event);
    }
    if (event->modifiers() & Qt::ControlModifier) {
        moveSelection(dx, dy);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        resizeSelection(dx, dy);
    } else {
        return QGraphicsScene::keyPressEvent(event);
    }
    event->accept();
}

}  // namespace report::designer
