#pragma once

#include <QList>
#include <QString>

#include "stats/ChartData.h"

class QChart;

// Draws a statistics result into the chart: one series of the chosen kind, titled with the
// window's caption, one point per note or group (reduced as ChartData says).
namespace stats {

// Replaces the chart's series and axes. Returns the note to show with the chart (empty when
// every point is drawn).
QString FillChart(QChart* chart, const QString& title, const QList<ChartPoint>& points,
                  ShowStyle style);

}  // namespace stats
