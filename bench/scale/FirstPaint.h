#pragma once
// Shared by the start-up benchmark's two programs: says "painted" on stdout once the first
// main window has painted its first frame, then ends the process at once.
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QObject* watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ && qobject_cast<QMainWindow*>(watched)) {
            done_ = true;
            // After the whole frame (the window's children paint after it).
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
