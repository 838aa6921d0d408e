// Start-up to the painted main window, the program started the way a user starts it, against a
// bare Qt main window started the same way.
// The parent starts each child process and stops its clock when the child says it has painted
// its first frame; children alternate so both see the same machine load.
//   bench_startup DATA_DIR [runs=9]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Startup.h"

namespace {

// Reports the first paint of `window` on stdout and ends the process.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QObject* watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ && qobject_cast<QMainWindow*>(watched)) {
            done_ = true;
            QTimer::singleShot(0, [] {
                std::printf("painted\n");
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool done_ = false;
};

// The program as it starts for a user (settings, database, look, translations, main window),
// watched from the moment its application object exists.
void watchProgram() { new FirstPaint(QCoreApplication::instance()); }

int child(int argc, char** argv, bool app, const QString& dir) {
    if (app) {
        qAddPreRoutine(watchProgram);
        QByteArray exe = argv[0], option = "--data-dir", folder = QFile::encodeName(dir);
        char* programArgs[] = {exe.data(), option.data(), folder.data(), nullptr};
        return app::RunTarnex(3, programArgs);
    }
    QApplication application(argc, argv);
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Tarnex送货单打印软件 V5.0"));
    main.setCentralWidget(new QLabel(QStringLiteral("默认")));
    main.statusBar()->showMessage(QStringLiteral("未登录"));
    FirstPaint paint(&main);
    main.setGeometry(application.primaryScreen()->availableGeometry());
    main.showMaximized();
    return application.exec();
}

double runChild(const QString& exe, const QString& kind, const QString& dir) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(exe, {"--child", kind, dir});
    while (p.waitForReadyRead(30000)) {
        if (p.readAllStandardOutput().contains("painted")) break;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    p.waitForFinished();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 3 && QByteArray(argv[1]) == "--child") {
        return child(argc, argv, QByteArray(argv[2]) == "app", QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication core(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup DATA_DIR [runs]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? atoi(argv[2]) : 9;
    std::vector<double> app, bare;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(runChild(core.applicationFilePath(), "bare", dir));
        app.push_back(runChild(core.applicationFilePath(), "app", dir));
    }
    std::sort(app.begin(), app.end());
    std::sort(bare.begin(), bare.end());
    const double a = app[app.size() / 2], b = bare[bare.size() / 2];
    std::printf(
        "| Start to the painted main window | %.0f ms | bare Qt main window %.0f ms | %.2f× |\n", a,
        b, a / b);
    return 0;
}
