#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractAxis;
class QChart;

namespace stats {

// The names under a chart's x axis, level and never cut short, as many as fit side by side:
// points are named from the left, each one far enough from the last named one that the two
// names do not touch. Chosen anew whenever the plot area changes, so a wider window names
// more points. Works on a bar chart's category axis (every point a slot) and on the category
// axis of line, area and point charts (points at their positions). A child of the chart.
class AxisLabels : public QObject {
public:
    struct Name {
        QString text;     // unique among the names
        double position;  // along the axis, in points from the first
    };
    // `span`: the axis's width in points. The names shown are also published, in order, as
    // the property "shownNames", for checks from outside the chart module.
    AxisLabels(QChart* chart, QAbstractAxis* axis, QList<Name> names, double span);

private:
    void relabel();

    QChart* chart_;
    QPointer<QAbstractAxis> axis_;  // the chart's; gone first when the chart goes
    QList<Name> names_;
    QList<qreal> widths_;  // of the names, in the axis' font
    double span_;
    QStringList shown_;
    bool applied_ = false;
};

}  // namespace stats
