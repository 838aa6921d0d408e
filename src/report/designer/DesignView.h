#pragma once

#include <QGraphicsView>
#include <QWidget>

// The designer's view of the page: true scale at 100 %, zoom (fit width, 100 %, Ctrl+wheel)
// and rulers in millimetres along the top and the left edge.
namespace report::designer {

class DesignView;

class Ruler : public QWidget {
    Q_OBJECT
public:
    Ruler(Qt::Orientation orientation, DesignView* view);
    static constexpr int kBreadth = 22;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    DesignView* view_;
};

class DesignView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DesignView(QGraphicsScene* scene, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    // Scene point of the rulers' zero (the paper's top-left corner).
    void setRulerOrigin(const QPointF& origin);
    QPointF rulerOrigin() const { return origin_; }
    // Width of the paper in scene units, for fit width.
    void setPaperWidth(double width) { paperWidth_ = width; }

public slots:
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();

signals:
    void zoomChanged(double zoom);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    Ruler* top_;
    Ruler* left_;
    QPointF origin_;
    double paperWidth_ = 0;
    double zoom_ = 1.0;
};

}  // namespace report::designer
