// The designer's edits of the selection, of objects and of bands; each one undo step.
#include <QApplication>
#include <QClipboard>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QUndoStack>

#include "report/Fr3File.h"
#include "report/TemplateDocument.h"
#include "report/TemplateProperties.h"
#include "report/TextBlock.h"
#include "report/designer/BarcodeDialog.h"
#include "report/designer/DesignScene.h"
#include "report/designer/FieldTree.h"
#include "report/designer/SampleNote.h"
#include "report/designer/commands/DeleteBandCommand.h"
#include "report/designer/commands/DeleteObjectsCommand.h"
#include "report/designer/commands/InsertBandCommand.h"
#include "report/designer/commands/InsertObjectsCommand.h"
#include "report/designer/commands/MoveObjectsCommand.h"
#include "report/designer/commands/ResizeObjectsCommand.h"
#include "report/designer/commands/SetBandPropertyCommand.h"
#include "report/designer/commands/SetObjectPropertyCommand.h"
#include "ui/MessageBoxes.h"

namespace report::designer {
namespace {

// Clipboard format that copySelection writes the serialized template under and that paste looks
// for; paste ignores any other clipboard content.
const char kObjectsMimeType[] = "application/x-tarnex-objects";
constexpr double kBandGap = 20;  // between bands, room for the caption
// Height of a band made by insertBand. Bands below it are pushed down by this plus kBandGap.
constexpr double kNewBandHeight = 26;

// Rounds to hundredths, e.g. 3.14159 gives 3.14, so the positions and sizes these edits write keep
// at most two decimals.
double round2(double v) { return std::round(v * 100) / 100; }

// Name stem for a new band of a kind; insertBand passes it through uniqueName. A value outside the
// listed kinds falls back to "Band".
QString bandStem(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle:
            return QStringLiteral("ReportTitle");
        case BandKind::PageHeader:
            return QStringLiteral("PageHeader");
        case BandKind::Header:
            return QStringLiteral("Header");
        case BandKind::MasterData:
            return QStringLiteral("MasterData");
        case BandKind::Child:
            return QStringLiteral("Child");
        case BandKind::Footer:
            return QStringLiteral("Footer");
        case BandKind::PageFooter:
            return QStringLiteral("PageFooter");
        case BandKind::ReportSummary:
            return QStringLiteral("ReportSummary");
        case BandKind::GroupHeader:
            return QStringLiteral("GroupHeader");
        case BandKind::GroupFooter:
            return QStringLiteral("GroupFooter");
        case BandKind::DetailData:
            return QStringLiteral("DetailData");
        case BandKind::SubdetailData:
            return QStringLiteral("SubdetailData");
        case BandKind::ColumnHeader:
            return QStringLiteral("ColumnHeader");
        case BandKind::ColumnFooter:
            return QStringLiteral("ColumnFooter");
    }
    return QStringLiteral("Band");
}

}  // namespace

// Font for new text objects. It is taken from the first memo met while walking pages, bands and
// band objects in order, with style cleared and height set to -13. Objects placed on the page
// itself are not looked at. With no memo, it is a default FontSpec with only the name set.
FontSpec DesignScene::defaultFont() const {
    for (const ReportPage& page : doc_->model().pages) {
        for (const Band& b : page.bands) {
            for (const ReportObject& o : b.objects) {
                if (o.kind == ObjectKind::Memo) {
                    FontSpec f = o.font;
                    f.style = 0;
                    f.height = -13;
                    return f;
                }
            }
        }
    }
    FontSpec f;
    f.name = QStringLiteral("Droid Sans Fallback");
    return f;
}

// Remembers which kind the next click inserts; no kind means back to plain selection. Every view
// of the scene shows the mode as its cursor.
void DesignScene::setPendingInsert(std::optional<ObjectKind> kind) {
    pendingInsert_ = kind;
    for (QGraphicsView* v : views()) {
        v->viewport()->setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
    }
}

// Moves each selected object by dx, dy inside its own band, since the from and to bands are the
// same, and rounds the new position. Ids no longer in the document are skipped. Nothing is pushed
// when no move remains.
void DesignScene::moveSelection(double dx, double dy) {
    QList<MoveObjectsCommand::Move> moves;
    for (ItemId id : selectionOrder_) {
        const ReportObject* o = doc_->object(id);
        if (!o) continue;
        const ItemId band = doc_->bandOf(id);
        moves << MoveObjectsCommand::Move{id, band, band, QPointF(o->left, o->top),
                                          QPointF(round2(o->left + dx), round2(o->top + dy))};
    }
    if (!moves.isEmpty()) stack_->push(new MoveObjectsCommand(doc_, moves, true));
}

// Grows or shrinks each selected object. The floor is 2, except for lines, which may reach 0; a
// horizontal line has height 0. Example: width 3 with dw -5 gives 2. An object whose rect stays
// the same, such as one already at the floor, gets no Change, and no command is pushed if none
// changed.
void DesignScene::resizeSelection(double dw, double dh) {
    QList<SetGeometryCommand::Change> changes;
    for (ItemId id : selectionOrder_) {
        const ReportObject* o = doc_->object(id);
        if (!o) continue;
        const QRectF from = SetGeometryCommand::rectOf(*o);
        const double low = o->kind == ObjectKind::Line ? 0 : 2;
        QRectF to = from;
        to.setWidth(round2(qMax(low, from.width() + dw)));
        to.setHeight(round2(qMax(low, from.height() + dh)));
        if (to != from) changes << SetGeometryCommand::Change{id, from, to};
    }
    if (!changes.isEmpty()) stack_->push(new ResizeObjectsCommand(doc_, changes, true));
}

void DesignScene::deleteSelection() {
    if (selectionOrder_.isEmpty()) return;
    stack_->push(new DeleteObjectsCommand(doc_, selectionOrder_));
}

// The command works out its changes when constructed. One with none is deleted instead of pushed,
// so no empty undo step appears.
void DesignScene::alignSelection(AlignObjectsCommand::Mode mode) {
    auto* command = new AlignObjectsCommand(doc_, selectionOrder_, mode);
    if (command->isEmpty()) {
        delete command;
        return;
    }
    stack_->push(command);
}

void DesignScene::copySelection() {
    if (selectionOrder_.isEmpty()) return;
    // The copies travel as a small template: one band holding those from bands, named after
    // the band of the first one, and the page holding those that stood on the page itself.
    Template tpl;
    ReportPage page;
    Band band;
    // The kind is always MasterData. paste uses only this band's name and objects.
    band.kind = BandKind::MasterData;
    for (ItemId id : selectionOrder_) {
        const ReportObject* o = doc_->object(id);
        if (!o) continue;
        const Band* source = doc_->band(doc_->bandOf(id));
        // An object whose bandOf names no band stood on the page itself, so it goes with the
        // page's objects.
        if (!source) {
            page.objects << *o;
            continue;
        }
        // The band takes the name of the first band object's band; objects from other bands still
        // join it.
        if (band.objects.isEmpty()) band.name = source->name;
        band.objects << *o;
    }
    // The band is added even when it holds nothing.
    page.bands << band;
    tpl.pages << page;
    auto* mime = new QMimeData;
    // The clipboard takes ownership of the mime data.
    mime->setData(QString::fromLatin1(kObjectsMimeType), SerializeTemplate(tpl));
    QApplication::clipboard()->setMimeData(mime);
}

void DesignScene::cutSelection() {
    if (selectionOrder_.isEmpty()) return;
    // Copies first, while the objects are still in the document; the delete then pushes with its
    // own undo text.
    copySelection();
    stack_->push(new DeleteObjectsCommand(doc_, selectionOrder_, QStringLiteral("剪切")));
}

void DesignScene::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Only data written by copySelection is taken. A template that fails to parse or has no page
    // does nothing.
    if (!mime || !mime->hasFormat(QString::fromLatin1(kObjectsMimeType))) return;
    const auto tpl = ParseTemplate(mime->data(QString::fromLatin1(kObjectsMimeType)));
    if (!tpl || tpl.value().pages.isEmpty()) return;
    const ReportPage& copiedPage = tpl.value().pages.first();
    // value(0) yields an empty band when the copy has none.
    const Band copied = copiedPage.bands.value(0);
    // Target band, in order of choice: the selected band, the band of the first selected object, a
    // band of this page named like the copied band, then targetBand().
    ItemId target = selectedBand();
    if (!target && !selectionOrder_.isEmpty()) target = doc_->bandOf(selectionOrder_.first());
    if (!target) {
        const ItemId named = doc_->findBandByName(copied.name);
        // Only a band in this page's bandOrder_ counts, so a band of the same name on another page
        // is not used.
        if (bandOrder_.contains(named)) target = named;
    }
    if (!target) target = targetBand();
    const ItemId area = doc_->pageArea(page_);
    QList<InsertObjectsCommand::Entry> entries;
    for (const ReportObject& o : copied.objects) {
        // Without any target, the band objects are dropped; the page objects still go to the page
        // area.
        if (target) entries << InsertObjectsCommand::Entry{target, o};
    }
    for (const ReportObject& o : copiedPage.objects)
        entries << InsertObjectsCommand::Entry{area, o};
    if (entries.isEmpty()) return;
    // A copy that would land exactly on an object of the same place is moved a little.
    bool covers = false;
    // The check looks only at objects already in each entry's destination.
    for (const auto& e : entries) {
        for (ItemId id : doc_->objectIds(e.band)) {
            const ReportObject* there = doc_->object(id);
            if (there && SetGeometryCommand::rectOf(*there) == SetGeometryCommand::rectOf(e.object))
                covers = true;
        }
    }
    // One hit moves every entry by the same amount, so the copies keep their places relative to
    // each other. Example: grid step 5 moves all of them 10 right and 10 down.
    const double offset = covers ? 2 * grid_.step : 0;
    for (auto& e : entries) {
        e.object.left = round2(e.object.left + offset);
        e.object.top = round2(e.object.top + offset);
    }
    auto* command = new InsertObjectsCommand(doc_, entries, QStringLiteral("粘贴"));
    stack_->push(command);
    // The pasted objects become the selection.
    selectObjects(command->ids());
}

ItemId DesignScene::insertObject(ObjectKind kind, ItemId band, const QPointF& at) {
    // The target must be a band or a page's area; otherwise 0 is returned and nothing is inserted.
    if (!doc_->band(band) && doc_->pageOfArea(band) < 0) return 0;
    ReportObject o;
    o.kind = kind;
    o.left = at.x();
    o.top = at.y();
    QString text;
    switch (kind) {
        case ObjectKind::Memo:
            o.text = QStringLiteral("文本");
            o.font = defaultFont();
            // Sizes are given in millimetres and turned into scene units with kPxPerMm.
            o.width = round2(25 * kPxPerMm);
            o.height = round2(5 * kPxPerMm);
            o.vAlign = VAlign::Center;
            text = QStringLiteral("插入文本");
            break;
        case ObjectKind::Line:
            o.width = round2(25 * kPxPerMm);
            // Height 0 makes a horizontal line.
            o.height = 0;
            text = QStringLiteral("插入线条");
            break;
        case ObjectKind::Shape:
            o.width = round2(25 * kPxPerMm);
            o.height = round2(10 * kPxPerMm);
            text = QStringLiteral("插入矩形");
            break;
        case ObjectKind::Picture: {
            const QString path =
                ui::Ui().openFileName(nullptr, QStringLiteral("选择图片"), QString(),
                                      QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif)"));
            // A cancelled file dialog or an unreadable image returns 0 without pushing anything.
            if (path.isEmpty()) return 0;
            QImage image(path);
            if (image.isNull()) {
                ui::ShowError(QStringLiteral("无法读取图片文件“%1”。").arg(path));
                return 0;
            }
            o.picture = image;
            QSizeF size = image.size();
            size.scale(QSizeF(40 * kPxPerMm, 40 * kPxPerMm), Qt::KeepAspectRatio);
            if (size.width() > image.width()) size = image.size();
            o.width = round2(size.width());
            o.height = round2(size.height());
            text = QStringLiteral("插入图片");
            break;
        }
        case ObjectKind::Barcode:
        case ObjectKind::Barcode2D: {
            // Showing the field chosen in the field tree, the note's number when none is.
            const QPointF place(o.left, o.top);
            // NewBarcode replaces the whole object, so the clicked place is saved before and set
            // again after.
            o = NewBarcode(kind, ValueExpression(chosenField_.isEmpty()
                                                     ? FieldExpression("frxDsMain", "DeliveryNO")
                                                     : chosenField_));
            o.left = place.x();
            o.top = place.y();
            text = kind == ObjectKind::Barcode2D ? QStringLiteral("插入二维码")
                                                 : QStringLiteral("插入条码");
            break;
        }
    }
    // One undo step with a text per kind. The new object is selected and its id returned, or 0 if
    // the command made none.
    auto* command = new InsertObjectsCommand(doc_, {{band, o}}, text);
    stack_->push(command);
    selectObjects(command->ids());
    return command->ids().value(0);
}

namespace {

// A text showing the field, as wide as the field's text.
ReportObject fieldObject(const QString& expression, const FontSpec& font) {
    ReportObject o;
    o.kind = ObjectKind::Memo;
    o.text = expression;
    o.font = font;
    o.vAlign = VAlign::Center;
    const QFont f = MakeFont(o.font);
    // Width is the measured text plus both horizontal gaps and 2 more.
    o.width = round2(TextWidth(expression, f) + 2 * o.gapX + 2);
    // Height is the text's height measured on a width of 1e6, plus both vertical gaps, and never
    // less than 5 mm.
    o.height = round2(qMax(5 * kPxPerMm, TextHeight(expression, f, 1e6, false) + 2 * o.gapY));
    return o;
}

}  // namespace

ItemId DesignScene::insertField(const QString& expression, ItemId band, const QPointF& at) {
    // Same target rule as insertObject. An empty expression is refused with 0.
    if ((!doc_->band(band) && doc_->pageOfArea(band) < 0) || expression.isEmpty()) return 0;
    ReportObject o = fieldObject(expression, defaultFont());
    o.left = at.x();
    o.top = at.y();
    auto* command = new InsertObjectsCommand(doc_, {{band, o}}, QStringLiteral("插入字段"));
    stack_->push(command);
    selectObjects(command->ids());
    return command->ids().value(0);
}

// Chooses the band a dropped object of the given size goes into and writes its position, relative
// to that band's area, to at. Returns 0 only when the document has no page.
ItemId DesignScene::dropTarget(const QPointF& scenePos, const QSizeF& size, QPointF* at) const {
    if (doc_->model().pages.isEmpty()) return 0;
    ItemId band = bandAt(scenePos);
    QRectF area = bandAreas_.value(band);
    if (!band) {
        // The band whose area (with its caption) lies nearest above or below.
        double nearest = 0;
        for (ItemId id : bandOrder_) {
            const QRectF a = bandAreas_.value(id);
            // A band's reach starts at its caption, above the area, so a drop on the caption
            // counts as distance 0.
            const double top = a.top() - BandItem::kCaptionHeight;
            const double distance = scenePos.y() < top          ? top - scenePos.y()
                                    : scenePos.y() > a.bottom() ? scenePos.y() - a.bottom()
                                                                : 0;
            // The first band sets nearest; later bands win only when strictly closer, so ties keep
            // the earlier band.
            if (!band || distance < nearest) {
                band = id;
                nearest = distance;
            }
        }
        area = bandAreas_.value(band);
    }
    // With no bands at all, the page area and the paper's content rect are used.
    if (!band) {
        band = doc_->pageArea(page_);
        area = paper_->contentRect();
    }
    // Inside the area as far as the object fits; a field dropped in a band keeps its place.
    QPointF p = snapped(scenePos - area.topLeft());
    // Clamping applies only when the point was outside any band or the target is the page area.
    // Example: area width 100, object width 30, x 90 gives x 70.
    if (!bandAt(scenePos) || band == doc_->pageArea(page_)) {
        p.setX(qBound(0.0, p.x(), qMax(0.0, area.width() - size.width())));
        p.setY(qBound(0.0, p.y(), qMax(0.0, area.height() - size.height())));
        p = QPointF(round2(p.x()), round2(p.y()));
    }
    // Even a point kept as dropped never lies above its area's top.
    p.setY(qMax(0.0, p.y()));
    *at = p;
    return band;
}

ItemId DesignScene::insertBand(BandKind kind) {
    if (doc_->model().pages.isEmpty()) return 0;
    // Goes after the selected band, else after the last band in bandOrder_. With no bands, above
    // is null.
    const ItemId after = selectedBand() ? selectedBand() : bandOrder_.value(bandOrder_.size() - 1);
    const Band* above = doc_->band(after);
    Band band;
    band.kind = kind;
    band.name = doc_->uniqueName(bandStem(kind));
    band.height = kNewBandHeight;
    // Example: a band above at top 0 with height 50 puts the new band at 70. With no band above,
    // the new band's top is kBandGap.
    band.top = above ? round2(above->top + above->height + kBandGap) : kBandGap;
    // A new MasterData band is bound to the detail dataset.
    if (kind == BandKind::MasterData) band.dataSetName = QStringLiteral("frxDsDetail");
    // Insert after the band above; index -1 is used when there is none.
    const int index = above ? doc_->indexOf(after) + 1 : -1;
    // Read before the edits below: they may move the bands in memory.
    const bool adoptsChild = kind == BandKind::Child && above && above->childName.isEmpty();
    const bool hasAbove = above != nullptr;

    // The shifts, the insertion and the child link become a single undo step.
    stack_->beginMacro(QStringLiteral("插入%1").arg(band.name));
    // The bands below make room, so that they keep their order by top.
    for (ItemId id : bandOrder_) {
        const Band* b = doc_->band(id);
        // The 0.01 tolerance catches bands rounded to the same top. Bands move only when a band is
        // above. Example: a band at 70 with the new one at 70 moves to 70 + 26 + 20 = 116.
        if (b && hasAbove && id != after && b->top >= band.top - 0.01) {
            stack_->push(new SetBandPropertyCommand(doc_, id, QStringLiteral("Top"),
                                                    round2(b->top + band.height + kBandGap)));
        }
    }
    auto* command = new InsertBandCommand(doc_, page(), band, index);
    stack_->push(command);
    // A child band inserted below a band without one becomes its child.
    if (adoptsChild) {
        // The band above names the new band as its Child.
        stack_->push(new SetBandPropertyCommand(doc_, after, QStringLiteral("Child"), band.name));
    }
    stack_->endMacro();
    selectBand(command->bandId());
    return command->bandId();
}

void DesignScene::deleteSelectedBand() {
    const ItemId band = selectedBand();
    if (!band) return;
    stack_->push(new DeleteBandCommand(doc_, band));
}

// ---- a field dragged from the field tree ----------------------------------------------

bool DesignScene::acceptsField(QGraphicsSceneDragDropEvent* event) const {
    // Only a field from the field tree is accepted, and only while the document has a page.
    return event->mimeData()->hasFormat(QString::fromLatin1(kFieldMimeType)) &&
           !doc_->model().pages.isEmpty();
}

void DesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event) {
    event->setAccepted(acceptsField(event));
    // Refusing in both enter and move makes the view show that a drop is not possible.
    if (event->isAccepted()) event->acceptProposedAction();
}

void DesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event) {
    event->setAccepted(acceptsField(event));
    if (event->isAccepted()) event->acceptProposedAction();
}

void DesignScene::dropEvent(QGraphicsSceneDragDropEvent* event) {
    if (!acceptsField(event)) {
        event->ignore();
        return;
    }
    const QString expression =
        QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kFieldMimeType)));
    // Dropped on a barcode, the field becomes what the barcode shows.
    ObjectItem* item = objectAt(event->scenePos());
    if (item && (item->kind() == ObjectKind::Barcode || item->kind() == ObjectKind::Barcode2D)) {
        const QString value = ValueExpression(expression);
        // The expression is set only when it differs, so an equal drop adds no undo step. The
        // barcode is still selected and the drop accepted.
        if (doc_->object(item->id())->expression != value) {
            stack_->push(new SetObjectPropertyCommand(doc_, {item->id()},
                                                      QStringLiteral("Expression"), value));
        }
        selectObjects({item->id()});
        event->acceptProposedAction();
        return;
    }
    // The object is built here only for its size, so dropTarget can clamp; insertField builds it
    // again.
    const ReportObject o = fieldObject(expression, defaultFont());
    QPointF at;
    const ItemId band = dropTarget(event->scenePos(), QSizeF(o.width, o.height), &at);
    // No band, or a failed insertion, ignores the drop.
    if (!band || !insertField(expression, band, at)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

}  // namespace report::designer
