// The designer's two moments a user feels: opening a template (document read, window built,
// first paint) and dragging a selection (one mouse move with the repaint it causes).
//   bench_designer [runs=15] [steps=200]
// Goals: open <= 150 ms, drag step with 50 objects selected <= 8 ms. Medians.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "report/Fr3File.h"
#include "report/TemplateDocument.h"
#include "report/designer/DesignScene.h"
#include "report/designer/DesignView.h"
#include "report/designer/DesignerWindow.h"

using namespace report;
using namespace report::designer;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString largestShipped() {
    QString best;
    qint64 size = -1;
    for (const QFileInfo& f : QDir(":/shipped/templates").entryInfoList({"*.fr3"})) {
        if (f.size() > size) {
            size = f.size();
            best = f.filePath();
        }
    }
    return best;
}

void send(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QApplication::sendEvent(w, &e);
}

// Counts the paints of a widget, to make sure each step was really drawn.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? atoi(argv[1]) : 15;
    const int steps = argc > 2 ? atoi(argv[2]) : 200;

    QTemporaryDir dir;
    const QString source = largestShipped();
    const QString path = dir.filePath("t.fr3");
    QFile::copy(source, path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    // ---- open ----
    std::vector<double> open, readOnly;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const auto tpl = ReadTemplate(path);
        readOnly.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        auto* doc = new TemplateDocument;
        doc->load(path);
        DesignerWindow window(doc, nullptr);
        window.resize(1366, 768);
        window.show();
        QApplication::processEvents();  // laid out and painted
        open.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("open %s: %.1f ms median (goal <= 150 ms); reading the file alone %.2f ms\n",
                qPrintable(QFileInfo(source).fileName()), median(open), median(readOnly));

    // ---- drag step: 50 objects selected, the mouse moved one step, the view repainted ----
    auto* doc = new TemplateDocument;
    doc->load(path);
    // Enough objects: copies of the template's texts in its first band, until 50.
    QList<ItemId> ids;
    for (int p = 0; p < doc->model().pages.size(); ++p) {
        for (ItemId b : doc->bandIds(p)) ids += doc->objectIds(b);
    }
    const ItemId band = doc->bandIds(0).value(0);
    for (int i = 0; ids.size() < 50; ++i) {
        ReportObject o = *doc->object(ids[i % ids.size()]);
        o.id = 0;
        o.name = doc->uniqueName("Memo");
        ids << doc->insertObject(band, o);
    }
    ids = ids.mid(0, 50);
    DesignerWindow window(doc, nullptr);
    window.resize(1366, 768);
    window.show();
    window.view()->setZoom(1.0);
    window.scene()->selectObjects(ids);
    QWidget* viewport = window.view()->viewport();
    viewport->repaint();
    const QRectF r = window.scene()->objectItem(ids.first())->sceneObjectRect();
    const QPoint start = window.view()->mapFromScene(r.center());
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    send(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<double> step;
    for (int i = 1; i <= steps; ++i) {
        // Back and forth over 40 px so that every step really moves the selection.
        const int dx = 4 + (i % 20 < 10 ? i % 10 : 10 - i % 10) * 4;
        QElapsedTimer t;
        t.start();
        send(viewport, QEvent::MouseMove, start + QPoint(dx, dx / 2), Qt::LeftButton);
        // The view schedules its update; the paint it leads to is part of the step.
        QApplication::processEvents();
        step.push_back(t.nsecsElapsed() / 1e6);
    }
    send(viewport, QEvent::MouseButtonRelease, start + QPoint(8, 4), Qt::NoButton);
    std::printf(
        "drag step, 50 objects selected: %.2f ms median, %.2f ms slowest of %d "
        "(goal <= 8 ms); %d paints, undo steps %d\n",
        median(step), *std::max_element(step.begin(), step.end()), steps, counter.paints,
        window.undoStack()->count());
    window.undoStack()->setClean();
    return 0;
}
