// Start-up to the painted main window, the program started the way a user starts it, against a
// bare Qt main window: a program of its own linked with Qt Widgets only (bench_bare_window, built
// beside this one), so the reference carries none of the program's libraries.
// The parent starts each child process and stops its clock when the child says it has painted
// its first frame; children alternate so both see the same machine load.
//   bench_startup DATA_DIR [runs=9]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "FirstPaint.h"
#include "app/Startup.h"

namespace {

// The program as it starts for a user (settings, database, look, translations, main window),
// watched from the moment its application object exists.
void watchProgram() { new FirstPaint(QCoreApplication::instance()); }

int child(char* exe, char* dir) {
    qAddPreRoutine(watchProgram);
    char option[] = "--data-dir";
    char* programArgs[] = {exe, option, dir, nullptr};
    return app::RunTarnex(3, programArgs);
}

double runChild(const QString& exe, const QStringList& arguments) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(exe, arguments);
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
    if (argc > 2 && QByteArray(argv[1]) == "--child") return child(argv[0], argv[2]);
    QCoreApplication core(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup DATA_DIR [runs]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? atoi(argv[2]) : 9;
    if (runs < 1) {
        std::fprintf(stderr, "runs must be a number of at least 1\n");
        return 2;
    }
    const QString bareWindow = QCoreApplication::applicationDirPath() + "/bench_bare_window";
    if (!QFile::exists(bareWindow)) {
        std::fprintf(stderr, "bench_bare_window is missing beside bench_startup\n");
        return 2;
    }
    std::vector<double> app, bare, pairs;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(runChild(bareWindow, {}));
        app.push_back(runChild(QCoreApplication::applicationFilePath(), {"--child", dir}));
        pairs.push_back(app.back() / bare.back());
    }
    // The machine's speed drifts over a run; the ratio of each run to the bare window started
    // just before it shows how far a single figure can stray.
    const auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)];
    };
    const double a = quantile(app, 0.5), b = quantile(bare, 0.5);
    std::printf(
        "| Start to the painted main window | %.1f ms | bare Qt main window %.1f ms | %.2f× "
        "(middle half of the runs %.2f–%.2f×) |\n",
        a, b, a / b, quantile(pairs, 0.25), quantile(pairs, 0.75));
    return 0;
}
