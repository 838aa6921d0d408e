#pragma once

#include <QList>
#include <QString>

#include "stats/ChartData.h"

class QWidget;

// The statistics chart. Qt's chart library (and the OpenGL libraries it brings along) is
// built into a module of its own, tarnex_charts, that is loaded when the first statistics
// window is made: the program starts without it.
namespace stats {

// A chart view for `parent`; where the module cannot be loaded, a text that says why.
QWidget* CreateChartView(QWidget* parent);

// Draws the points into a new chart of `view` (made by CreateChartView) and returns the note
// to show with it (empty when every point is drawn).
QString ShowChart(QWidget* view, const QString& title, const QList<ChartPoint>& points,
                  ShowStyle style);

}  // namespace stats

// The module's entry points, looked up by these names.
extern "C" {
using TarnexCreateChartView = QWidget* (*)(QWidget* parent);
using TarnexShowChart = void (*)(QWidget* view, const QString& title,
                                 const QList<stats::ChartPoint>& points, int style, QString* note);
}
