#pragma once

#include <QGraphicsScene>
#include <QHash>

#include "report/ReportModel.h"
#include "report/designer/DesignItems.h"
#include "report/designer/commands/AlignObjectsCommand.h"

class QUndoStack;

namespace report {
class TemplateDocument;
}

// The designer's scene: one page of the template with its bands and objects as items that
// follow the template document. Mouse and keyboard edits become undo commands on the
// document; the items move freely only while a drag is under way.
namespace report::designer {

class DesignScene : public QGraphicsScene {
    Q_OBJECT
public:
    DesignScene(TemplateDocument* doc, QUndoStack* stack, QObject* parent = nullptr);
    ~DesignScene() override;

    TemplateDocument* document() const { return doc_; }
    QUndoStack* undoStack() const { return stack_; }
    // The page shown; every edit acts on it.
    int page() const { return page_; }
    void setPage(int page);
    GridSettings& grid() { return grid_; }
    PaperItem* paper() const { return paper_; }

    ObjectItem* objectItem(ItemId id) const { return objects_.value(id); }
    BandItem* bandItem(ItemId id) const { return bands_.value(id); }
    // Selected objects in the order they were selected.
    QList<ItemId> selectedObjects() const;
    ItemId selectedBand() const;
    // The band new objects go into: the selected band, else the band of the first selected
    // object, else the first master data band, else the first band.
    ItemId targetBand() const;
    void selectObjects(const QList<ItemId>& ids);
    void selectBand(ItemId id);

    // Scene position of a band's top-left corner (its objects' origin; for the page's own
    // objects the corner inside the margins), and the band whose area (or caption) lies at
    // `scenePos`.
    QPointF bandOrigin(ItemId band) const;
    ItemId bandAt(const QPointF& scenePos) const;
    // The band whose bottom edge lies under `scenePos` (a few screen pixels either side).
    ItemId bandEdgeAt(const QPointF& scenePos) const;
    double viewScale() const;
    // A band-relative position on the grid (new objects), and a movement in whole grid steps
    // (drags and handles), both only while snapping is on.
    QPointF snapped(const QPointF& bandRelative) const;
    QPointF snappedDelta(const QPointF& delta) const;

    // ---- editing (each one undo step) ----
    void moveSelection(double dx, double dy);
    void resizeSelection(double dw, double dh);
    void deleteSelection();
    void alignSelection(AlignObjectsCommand::Mode mode);
    void copySelection();
    void cutSelection();
    void paste();
    // New object at a band-relative position; returns its id (0 when nothing was inserted,
    // e.g. no picture chosen).
    ItemId insertObject(ObjectKind kind, ItemId band, const QPointF& at);
    ItemId insertField(const QString& expression, ItemId band, const QPointF& at);
    // Where a field dropped at `scenePos` goes: the band there; off the bands (a margin, the
    // gap between two bands) the band whose edge is nearest, the field kept inside it; on a
    // page without bands the page itself. Gives the band-relative position of an object of
    // `size` there, or 0 when the page has nowhere to put it.
    ItemId dropTarget(const QPointF& scenePos, const QSizeF& size, QPointF* at) const;
    // The field chosen in the field tree ([frxDsMain."DeliveryNO"]): what a new barcode shows.
    void setChosenField(const QString& expression) { chosenField_ = expression; }
    ItemId insertBand(BandKind kind);
    void deleteSelectedBand();
    // The next click on a band places an object of this kind there.
    void setPendingInsert(std::optional<ObjectKind> kind);
    std::optional<ObjectKind> pendingInsert() const { return pendingInsert_; }

    // Font of new text objects: that of the template's first text, so they match.
    FontSpec defaultFont() const;

signals:
    // An object double-clicked: its editor is wanted.
    void editRequested(report::ItemId id);
    void selectionEdited();  // what the property panel shows may have changed

public slots:
    void rebuild();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    enum class Mode { None, Move, Resize, BandHeight };
    void layOutBands();
    // The bands of the page shown top to bottom, then the page's own objects' area.
    QList<ItemId> containers() const;
    void updateObject(ItemId id);
    void trackSelection();
    ObjectItem* objectAt(const QPointF& scenePos) const;
    void finishMove();
    void finishResize();
    double draggedBandHeight(const QPointF& scenePos) const;
    void showBandHeight(double height);
    void finishBandHeight();
    void updateCursor(const QPointF& scenePos);
    QRectF resizedRect(const QPointF& scenePos) const;
    bool acceptsField(QGraphicsSceneDragDropEvent* event) const;

    TemplateDocument* doc_;
    QUndoStack* stack_;
    GridSettings grid_;
    PaperItem* paper_;
    QHash<ItemId, BandItem*> bands_;
    QHash<ItemId, QRectF> bandAreas_;
    QList<ItemId> bandOrder_;  // top to bottom
    QHash<ItemId, ObjectItem*> objects_;
    QList<ItemId> selectionOrder_;
    std::optional<ObjectKind> pendingInsert_;
    QString chosenField_;

    // Drag state.
    Mode mode_ = Mode::None;
    QPointF pressPos_;
    bool dragging_ = false;
    ObjectItem* grabbed_ = nullptr;
    ObjectItem::Handle handle_ = ObjectItem::NoHandle;
    QHash<ItemId, QPointF> startPos_;
    QRectF startRect_;  // scene rectangle of the resized object
    ItemId grabbedBand_ = 0;
    QPointF lastPos_;         // where the mouse was released
    double startHeight_ = 0;  // of the band whose edge is dragged
    int page_ = 0;
};

}  // namespace report::designer
