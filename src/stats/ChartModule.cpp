/*
 * Loads the chart module once and forwards calls to its two entry points. If loading or a lookup
 * fails, the view is a centred label showing the loader's error, and ShowChart does nothing and
 * returns an empty note.
 */
#include "stats/ChartModule.h"

#include <QLabel>

#include "ui/ProgramModule.h"

namespace stats {
namespace {

struct Module {
    TarnexCreateChartView createView = nullptr;
    TarnexShowChart show = nullptr;
    QString error;
};

const Module& module() {
    // This is a function-local static, so the library is resolved on the first call only, and that
    // result, failure included, is reused afterwards.
    static const Module loaded = [] {
        ui::ProgramModule library(QStringLiteral(TARNEX_CHART_MODULE));
        Module m;
        m.createView =
            reinterpret_cast<TarnexCreateChartView>(library.resolve("tarnexCreateChartView"));
        m.show = reinterpret_cast<TarnexShowChart>(library.resolve("tarnexShowChart"));
        m.error = library.error();
        return m;
    }();
    return loaded;
}

}  // namespace

QWidget* CreateChartView(QWidget* parent) {
    if (module().createView && module().show) return module().createView(parent);
    auto* reason = new QLabel(QStringLiteral("无法显示图表：") + module().error, parent);
    reason->setAlignment(Qt::AlignCenter);
    reason->setWordWrap(true);
    return reason;
}

QString ShowChart(QWidget* view, const QString& title, const QList<ChartPoint>& points,
                  ShowStyle style) {
    QString note;
    if (module().show) module().show(view, title, points, static_cast<int>(style), &note);
    return note;
}

}  // namespace stats
