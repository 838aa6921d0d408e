#pragma once

#include <QGraphicsItem>
#include <QImage>

#include "report/PreparedReport.h"
#include "report/ReportModel.h"

// The graphics items of the designer: the paper, the bands as labelled strips and the
// objects. They are views of the template document: they hold what they need to draw, are
// refreshed by the scene when the document changes, and never change the model themselves.
namespace report::designer {

// Grid and snapping, shared by the items of one scene.
struct GridSettings {
    double step = kPxPerMm;  // 1 mm
    bool show = true;
    bool snap = true;
};

class PaperItem : public QGraphicsItem {
public:
    PaperItem();
    // Paper and margins in scene pixels; the height grows to hold every band.
    void setPaper(const QSizeF& size, const QMarginsF& margins);
    void setBackground(const QImage& image, double opacity);
    QRectF paperRect() const { return QRectF(QPointF(0, 0), size_); }
    QRectF contentRect() const;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QSizeF size_;
    QMarginsF margins_;
    QImage background_;
    double opacity_ = 0.5;
};

// A band: a caption strip above its area ("MasterData1: frxDsDetail") and the area itself
// with the grid. Only the caption strip answers the mouse; clicks in the area fall through to
// the objects or start a rubber band.
class BandItem : public QGraphicsItem {
public:
    enum { Type = UserType + 1 };
    static constexpr double kCaptionHeight = 18;

    BandItem(ItemId id, const GridSettings* grid);
    int type() const override { return Type; }
    ItemId id() const { return id_; }

    // The area of the band in scene pixels (the caption lies above it).
    void setBand(const QString& caption, const QRectF& area, BandKind kind);
    QRectF area() const { return area_; }
    QRectF captionRect() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    ItemId id_;
    const GridSettings* grid_;
    QString caption_;
    QRectF area_;
    BandKind kind_ = BandKind::MasterData;
};

// What the designer draws for an object, placed at (0, 0): the printed item, and for a
// barcode showing a field the bars of a sample value with the field written under them.
PageItem DesignerDrawing(const ReportObject& object);

// An object, drawn by the renderer's own item drawing, with a thin outline where it prints
// no frame so that it can be found, and handles when selected.
class ObjectItem : public QGraphicsItem {
public:
    enum { Type = UserType + 2 };
    enum Handle {
        NoHandle = -1,
        TopLeft,
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        BottomLeft,
        Left
    };

    explicit ObjectItem(ItemId id);
    int type() const override { return Type; }
    ItemId id() const { return id_; }
    ObjectKind kind() const { return kind_; }

    // Position is the object's top-left corner in the scene; `size` its width and height
    // (a line may have a zero or negative extent).
    void setObject(const ReportObject& object, const QPointF& bandOrigin);
    QSizeF objectSize() const { return size_; }
    // The object's rectangle in the scene at its current position.
    QRectF sceneObjectRect() const;

    // The handle under `scenePos`, judged at the view's scale.
    Handle handleAt(const QPointF& scenePos, double viewScale) const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    static QList<QPointF> handlePoints(const QRectF& rect);

private:
    QRectF localRect() const;

    ItemId id_;
    ObjectKind kind_ = ObjectKind::Memo;
    QSizeF size_;
    PageItem item_;  // as printing draws it, at (0, 0)
    bool framed_ = false;
};

}  // namespace report::designer
