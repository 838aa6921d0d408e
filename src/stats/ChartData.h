#pragma once

#include <QList>
#include <QString>

// What a chart of the statistics draws. A chart of every point is unreadable (and slow)
// beyond a few dozen bars or slices and a few thousand line points, so larger results are
// reduced here and the chart says how.
namespace stats {

// The display styles in the order of the style list; 0 is the grid.
enum class ShowStyle { Grid = 0, Bar = 1, Pie = 2, Line = 3, Area = 4, Point = 5 };

struct ChartPoint {
    QString label;
    double value = 0;
    int position = 0;  // index in the full result (the x of line, area and point charts)
};

struct ChartPlan {
    QList<ChartPoint> points;  // in result order; for a pie the last may be "其他"
    QString note;              // empty when every point is drawn as it is
    int total = 0;             // points in the result
};

inline constexpr int kMaxBars = 30;
inline constexpr int kMaxSlices = 20;         // the 19 largest and "其他"
inline constexpr int kMaxLineBuckets = 1000;  // each gives its smallest and largest point

ChartPlan PlanChart(const QList<ChartPoint>& points, ShowStyle style);

}  // namespace stats
