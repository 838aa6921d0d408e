// The entry points of the chart module (see stats/ChartModule.h); built into tarnex_charts
// only, together with the chart drawing (StatChart.cpp, PieLegend.cpp).
#include <QChart>
#include <QChartView>

#include "stats/ChartModule.h"
#include "stats/StatChart.h"

extern "C" Q_DECL_EXPORT QWidget* tarnexCreateChartView(QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

extern "C" Q_DECL_EXPORT void tarnexShowChart(QWidget* view, const QString& title,
                                              const QList<stats::ChartPoint>& points, int style,
                                              QString* note) {
    auto* chartView = qobject_cast<QChartView*>(view);
    if (!chartView) return;
    // A new chart each run: the old one's axes and labels go with it in one piece.
    auto* chart = new QChart;
    *note = stats::FillChart(chart, title, points, static_cast<stats::ShowStyle>(style));
    QChart* old = chartView->chart();
    chartView->setChart(chart);
    delete old;
}
