#include "app/Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMessageBox>
#include <cstdio>

#include "data/DataPaths.h"
#include "data/Provisioning.h"

namespace app {
namespace {

bool wantsHeadless(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--init" || a == "--export-pdf" || a == "--help" || a == "-h") return true;
    }
    return false;
}

}  // namespace

int RunTarnex(int argc, char* argv[]) {
    // Headless commands must work without a display.
    if (wantsHeadless(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarnex"));
    QApplication::setOrganizationName(QStringLiteral("tarnex"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tarnex送货单打印软件"));
    parser.addHelpOption();
    const QCommandLineOption dataDirOption("data-dir", QStringLiteral("数据目录"), "DIR");
    const QCommandLineOption initOption("init", QStringLiteral("只准备数据目录，然后退出"));
    parser.addOption(dataDirOption);
    parser.addOption(initOption);
    parser.process(application);

    const QString dir = data::ResolveDataDir(parser.value(dataDirOption));
    const data::Expected<bool> provisioned = data::ProvisionDataDir(dir);
    if (parser.isSet(initOption)) {
        if (!provisioned) {
            std::fprintf(stderr, "%s\n", provisioned.error().toUtf8().constData());
            return 1;
        }
        std::fprintf(stdout, "%s\n", QStringLiteral("数据目录已就绪：%1").arg(dir).toUtf8().constData());
        return 0;
    }
    if (!provisioned) {
        QMessageBox::critical(nullptr, QStringLiteral("错误"), provisioned.error());
        return 1;
    }
    QLabel placeholder(QStringLiteral("Tarnex送货单打印软件 V5.0"));
    placeholder.show();
    return application.exec();
}

}  // namespace app
