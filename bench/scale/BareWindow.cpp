// The start-up benchmark's reference: a bare Qt main window, linked with Qt Widgets only, with
// the program's title, one Chinese label and a status text, shown maximised.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>

#include "FirstPaint.h"

int main(int argc, char** argv) {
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
