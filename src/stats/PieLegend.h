#pragma once

#include <QGraphicsObject>
#include <QList>
#include <QPointer>
#include <QRectF>

class QChart;
class QPieSeries;

namespace stats {

// The pie chart's legend: a colour mark and the text of every slice, in as many columns as the
// chart's height needs, at the right of the plot area; the pie is placed in the room left of it.
// (The chart's own legend keeps to one column and cuts off what does not fit.) A child of the
// chart: laid out again whenever the chart changes size, and gone with the chart.
class PieLegend : public QGraphicsObject {
public:
    PieLegend(QChart* chart, QPieSeries* series);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    // Also published as the properties entryRects (in chart coordinates) and entryTexts (as
    // drawn), in slice order, for checks from outside the chart module.
    void layOut();

    QChart* chart_;
    QPointer<QPieSeries> series_;  // the chart's; gone first when the chart goes
    QList<QRectF> entries_;        // in this item's coordinates
    QStringList texts_;
    bool lastLeftOut_ = false;  // the last entry counts the slices not named
    QRectF bounds_;
};

}  // namespace stats
