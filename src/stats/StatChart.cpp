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
#include <QValueAxis>
#include <algorithm>

#include "delivery/MoneyText.h"

namespace stats {
namespace {

constexpr int kAxisLabels = 8;  // labels along the x axis of line, area and point charts
constexpr int kBarsWithValues = 15;
constexpr double kLabelledSliceShare = 0.03;

QString shortLabel(const QString& text) {
    constexpr int kMax = 16;
    return text.size() <= kMax ? text : text.left(kMax - 1) + QChar(0x2026);
}

void clearChart(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

QValueAxis* valueAxis(const QList<ChartPoint>& points) {
    auto* axis = new QValueAxis;
    double lo = 0, hi = 0;
    for (const ChartPoint& p : points) {
        lo = std::min(lo, p.value);
        hi = std::max(hi, p.value);
    }
    if (hi <= lo) hi = lo + 1;
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.2f"));
    return axis;
}

// Axis labels must differ; two notes of the same day still get two places.
QString uniqueLabel(const QString& text, const QStringList& used) {
    QString label = shortLabel(text);
    while (used.contains(label)) label += QChar(0x200B);
    return label;
}

void attachAxes(QChart* chart, QAbstractSeries* series, QAbstractAxis* x,
                const QList<ChartPoint>& points) {
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis* y = valueAxis(points);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setVisible(false);
}

void fillBars(QChart* chart, const QString& title, const QList<ChartPoint>& points) {
    auto* set = new QBarSet(title);
    QStringList labels;
    for (int i = 0; i < points.size(); ++i) {
        *set << points.at(i).value;
        labels << uniqueLabel(points.at(i).label, labels);
    }
    auto* series = new QBarSeries;
    series->setName(title);
    series->append(set);
    // Value marks only where they fit above their bars.
    series->setLabelsVisible(points.size() <= kBarsWithValues);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(10);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    if (points.size() > 8) x->setLabelsAngle(-45);
    attachAxes(chart, series, x, points);
}

void fillPie(QChart* chart, const QString& title, const QList<ChartPoint>& points) {
    auto* series = new QPieSeries;
    series->setName(title);
    double sum = 0;
    for (const ChartPoint& p : points) sum += p.value;
    for (const ChartPoint& p : points) {
        QPieSlice* slice = series->append(
            shortLabel(p.label) + QStringLiteral(": ") + delivery::FormatFixed2(p.value), p.value);
        // Labels of thin slices would pile up on each other; the legend names every slice.
        slice->setLabelVisible(p.value >= sum * kLabelledSliceShare);
    }
    series->setPieSize(0.7);
    chart->addSeries(series);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
}

void fillXY(QChart* chart, const QString& title, const QList<ChartPoint>& points, ShowStyle style,
            int total) {
    auto* line = new QLineSeries;
    QList<QPointF> xy;
    xy.reserve(points.size());
    for (const ChartPoint& p : points) xy << QPointF(p.position, p.value);
    line->replace(xy);
    QAbstractSeries* series = line;
    if (style == ShowStyle::Area) {
        auto* area = new QAreaSeries(line);
        series = area;
    } else if (style == ShowStyle::Point) {
        auto* scatter = new QScatterSeries;
        scatter->replace(xy);
        scatter->setMarkerSize(8);
        delete line;
        series = scatter;
    }
    series->setName(title);
    chart->addSeries(series);
    // A few labelled positions along the axis: every label would be an unreadable smear.
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const double last = std::max(1, total - 1);
    x->setRange(-0.5, last + 0.5);
    QStringList used;
    const int step = std::max<int>(1, int(points.size()) / kAxisLabels);
    for (int i = 0; i < points.size(); i += step) {
        used << uniqueLabel(points.at(i).label, used);
        x->append(used.last(), points.at(i).position);
    }
    if (!used.isEmpty()) x->setLabelsAngle(-30);
    attachAxes(chart, series, x, points);
}

}  // namespace

QString FillChart(QChart* chart, const QString& title, const QList<ChartPoint>& points,
                  ShowStyle style) {
    clearChart(chart);
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    const ChartPlan plan = PlanChart(points, style);
    switch (style) {
        case ShowStyle::Bar:
            fillBars(chart, title, plan.points);
            break;
        case ShowStyle::Pie:
            fillPie(chart, title, plan.points);
            break;
        default:
            fillXY(chart, title, plan.points, style, plan.total);
            break;
    }
    return plan.note;
}

}  // namespace stats
