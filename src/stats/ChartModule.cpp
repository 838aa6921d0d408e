#include "stats/ChartModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>

namespace stats {
namespace {

struct Module {
    TarnexCreateChartView createView = nullptr;
    TarnexShowChart show = nullptr;
    QString error;
};

// Beside the program first, then where it was built.
const Module& module() {
    static const Module loaded = [] {
        Module m;
        const QString name = QFileInfo(QStringLiteral(TARNEX_CHART_MODULE)).fileName();
        QLibrary library;
        for (const QString& path : {QCoreApplication::applicationDirPath() + '/' + name,
                                    QStringLiteral(TARNEX_CHART_MODULE)}) {
            if (!QFileInfo::exists(path)) continue;
            library.setFileName(path);
            if (library.load()) break;
        }
        if (!library.isLoaded()) {
            m.error = library.fileName().isEmpty() ? QStringLiteral("找不到 %1").arg(name)
                                                   : library.errorString();
            return m;
        }
        m.createView =
            reinterpret_cast<TarnexCreateChartView>(library.resolve("tarnexCreateChartView"));
        m.show = reinterpret_cast<TarnexShowChart>(library.resolve("tarnexShowChart"));
        if (!m.createView || !m.show) m.error = library.errorString();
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
