/*
 * Draws one statistics result into a Qt chart. FillChart clears the old series and axes, lets
 * PlanChart reduce the points, and passes the planned points to the bar, pie or XY filler for the
 * chosen style. The bar and XY fillers go through attachAxes, which adds the bottom axis and a
 * value axis from valueAxis. Both of them then add an AxisLabels item for the point names. The pie
 * filler adds a PieLegend instead. Each filler hides the chart's own legend, and labels go through
 * shortLabel and uniqueLabel so that axis categories stay distinct.
 */
#include "stats/StatChart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QSet>
#include <QValueAxis>
#include <algorithm>
#include <iterator>

#include "delivery/MoneyText.h"
#include "stats/AxisLabels.h"
#include "stats/PieLegend.h"

namespace stats {
namespace {

// Above this many bars the values written over them are hidden; 15 bars show values and 16 do not.
constexpr int kBarsWithValues = 15;
// A pie slice keeps its label only when its value is at least this share of the sum. With a sum of
// 200, a slice needs 6 or more.
constexpr double kLabelledSliceShare = 0.03;
constexpr double kMarkRoom = 0.08;            // above the highest bar, for its value
const QColor kValueColour(0x37, 0x41, 0x51);  // values written above the bars

// Cuts a label longer than 16 characters to its first 15 and an ellipsis, so a 20-character name
// ends up 16 characters long.
QString shortLabel(const QString& text) {
    constexpr int kMax = 16;
    return text.size() <= kMax ? text : text.left(kMax - 1) + QChar(0x2026);
}

// removeAllSeries deletes the series. The axes are only detached by removeAxis, so each one is
// deleted here.
void clearChart(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// lo and hi start at 0, so the range always includes zero. All-positive values give 0..max, and
// all-negative values give min..0.
QValueAxis* valueAxis(const QList<ChartPoint>& points, bool marks) {
    auto* axis = new QValueAxis;
    double lo = 0, hi = 0;
    for (const ChartPoint& p : points) {
        lo = std::min(lo, p.value);
        hi = std::max(hi, p.value);
    }
    // An empty list or all-zero values would give an empty range. The top is lifted to lo + 1, so
    // all zeros give 0..1.
    if (hi <= lo) hi = lo + 1;
    // Leaves 8% of the span above the top for the written values. A top of 50 from 0 becomes 54
    // before the nice-number rounding.
    if (marks) hi += (hi - lo) * kMarkRoom;
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.2f"));
    return axis;
}

// Axis labels must differ; two notes of the same day still get two places.
QString uniqueLabel(const QString& text, QSet<QString>& used) {
    // Each repeat gets one more zero-width space. A third "abc" becomes "abc" plus two of them: it
    // looks the same but counts as a separate category.
    QString label = shortLabel(text);
    while (used.contains(label)) label += QChar(0x200B);
    used.insert(label);
    return label;
}

// `marks`: the values are written above the bars, so the axis leaves room for them.
void attachAxes(QChart* chart, QAbstractSeries* series, QAbstractAxis* x,
                const QList<ChartPoint>& points, bool marks) {
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis* y = valueAxis(points, marks);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setVisible(false);
}

// One bar set holds every point in order. Its category labels, and their positions 0, 1, 2…, also
// go to AxisLabels as names.
void fillBars(QChart* chart, const QString& title, const QList<ChartPoint>& points) {
    auto* set = new QBarSet(title);
    set->setLabelColor(kValueColour);
    QSet<QString> used;
    QStringList labels;
    QList<AxisLabels::Name> names;
    for (int i = 0; i < points.size(); ++i) {
        *set << points.at(i).value;
        labels << uniqueLabel(points.at(i).label, used);
        names << AxisLabels::Name{labels.last(), double(i)};
    }
    auto* series = new QBarSeries;
    series->setName(title);
    series->append(set);
    // Value marks only where they fit above their bars.
    series->setLabelsVisible(points.size() <= kBarsWithValues);
    // Values written outside the bar end are the reason valueAxis is asked to leave room at the
    // top.
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    // A high precision keeps "@value" from dropping decimals of the amounts.
    series->setLabelsPrecision(10);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    // Room above the bars is kept only when the values are actually shown.
    attachAxes(chart, series, x, points, series->isLabelsVisible());
    // The last argument is the number of category places, one per bar.
    new AxisLabels(chart, x, names, double(points.size()));
}

// Slice colours: neighbours differ in hue and lightness; the merged rest is grey.
const QColor kSliceColours[] = {
    QColor(0x3B, 0x7D, 0xD8), QColor(0xF0, 0x8A, 0x24), QColor(0x3B, 0xAA, 0x5C),
    QColor(0xD9, 0x4B, 0x4B), QColor(0x8E, 0x6B, 0xC9), QColor(0x1F, 0xA6, 0xA6),
    QColor(0xE5, 0xB8, 0x2E), QColor(0xC4, 0x5C, 0x96), QColor(0x7A, 0x5A, 0x3A),
    QColor(0x6F, 0xA8, 0xE8), QColor(0xF6, 0xB2, 0x6B), QColor(0x86, 0xCF, 0x8E),
    QColor(0xEE, 0x8C, 0x8C), QColor(0xB9, 0xA4, 0xE0), QColor(0x7F, 0xD0, 0xCC),
    QColor(0xF2, 0xD6, 0x75), QColor(0xE3, 0x9C, 0xC3), QColor(0xB0, 0x8D, 0x6A),
    QColor(0x2E, 0x4E, 0x8F)};
// The grey used only for the merged rest slice. It is chosen by position, not by index.
const QColor kRestColour(0xBF, 0xC4, 0xCC);

// `total` is the number of positions in the full result. A point at or past it is the merged rest
// that PlanChart made.
void fillPie(QChart* chart, const QString& title, const QList<ChartPoint>& points, int total) {
    auto* series = new QPieSeries;
    series->setName(title);
    double sum = 0;
    // The sum decides which slices are wide enough to keep a label.
    for (const ChartPoint& p : points) sum += p.value;
    const int colours = int(std::size(kSliceColours));
    for (int i = 0; i < points.size(); ++i) {
        const ChartPoint& p = points.at(i);
        QPieSlice* slice = series->append(
            shortLabel(p.label) + QStringLiteral(": ") + delivery::FormatFixed2(p.value), p.value);
        // The merged rest is the one point past the result's positions.
        slice->setBrush(p.position >= total ? kRestColour : kSliceColours[i % colours]);
        // A white edge separates neighbouring slices that share a similar colour after the palette
        // wraps at 19.
        slice->setPen(QPen(Qt::white, 1));
        // Labels of thin slices would pile up on each other; the legend names every slice,
        // and a slice under the mouse shows its own.
        const bool labelled = p.value >= sum * kLabelledSliceShare;
        // The slice's own label is shown only when the share test passes. The legend still names
        // every slice.
        slice->setLabelVisible(labelled);
        // Hovering pulls the slice out and shows its label. Leaving restores the share-based
        // visibility rather than hiding the label outright. The slice is the connection's context,
        // so the lambda dies with it.
        QObject::connect(slice, &QPieSlice::hovered, slice, [slice, labelled](bool over) {
            slice->setExploded(over);
            slice->setLabelVisible(over || labelled);
        });
    }
    chart->addSeries(series);
    chart->legend()->setVisible(false);
    new PieLegend(chart, series);
}

void fillXY(QChart* chart, const QString& title, const QList<ChartPoint>& points, ShowStyle style,
            int total) {
    auto* line = new QLineSeries;
    QList<QPointF> xy;
    xy.reserve(points.size());
    // x is the point's position in the full result, not its index in the list, so gaps left by
    // PlanChart stay gaps on the axis.
    for (const ChartPoint& p : points) xy << QPointF(p.position, p.value);
    line->replace(xy);
    QAbstractSeries* series = line;
    if (style == ShowStyle::Area) {
        // The area takes the line as its upper edge, so the line object stays in use.
        auto* area = new QAreaSeries(line);
        series = area;
    } else if (style == ShowStyle::Point) {
        auto* scatter = new QScatterSeries;
        scatter->replace(xy);
        scatter->setMarkerSize(8);
        // The scatter series copied the points, so the unused line is deleted here rather than
        // left unowned.
        delete line;
        series = scatter;
    }
    series->setName(title);
    chart->addSeries(series);
    // Named positions along the axis, as many as fit (AxisLabels).
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // At least 1, so a single-position result still spans −0.5..1.5 and has a non-empty range.
    const double last = std::max(1, total - 1);
    // Half a place of margin on each side keeps the first and last points off the plot edges.
    x->setRange(-0.5, last + 0.5);
    QSet<QString> used;
    QList<AxisLabels::Name> names;
    for (const ChartPoint& p : points)
        names << AxisLabels::Name{uniqueLabel(p.label, used), double(p.position)};
    attachAxes(chart, series, x, points, false);
    // Passes the place count as last + 1, matching the axis range.
    new AxisLabels(chart, x, names, last + 1);
}

}  // namespace

// Every call starts from an empty chart, so calling it again with a new result or style replaces
// the previous drawing.
QString FillChart(QChart* chart, const QString& title, const QList<ChartPoint>& points,
                  ShowStyle style) {
    clearChart(chart);
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    // The fillers draw plan.points, not the caller's points. plan.total is the count of positions
    // before any reduction.
    const ChartPlan plan = PlanChart(points, style);
    switch (style) {
        case ShowStyle::Bar:
            fillBars(chart, title, plan.points);
            break;
        case ShowStyle::Pie:
            fillPie(chart, title, plan.points, plan.total);
            break;
        // Any other style, such as line, area or point, goes to the XY filler, which itself picks
        // the series kind.
        default:
            fillXY(chart, title, plan.points, style, plan.total);
            break;
    }
    // plan.note is what the caller shows beside the chart.
    return plan.note;
}

}  // namespace stats
