#include "app/Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>
#include <QTranslator>
#include <cstdio>

#include "app/MainWindowStartup.h"
#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Provisioning.h"
#include "delivery/DeliveryBatchPrint.h"
#include "delivery/DeliveryPrinting.h"
#include "masterdata/Import.h"
#include "report/PreviewWindow.h"
#include "ui/FontConfigPreload.h"
#include "ui/MessageBoxes.h"

namespace app {
namespace {

bool wantsHeadless(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--init" || a == "--export-pdf" || a == "--from" || a == "--to" ||
            a == "--scramble-password" || a == "--import" || a == "--help" || a == "-h")
            return true;
    }
    return false;
}

// The data folder checked for the windows: a message and the end of the program when it
// cannot be used, a warning when it is read-only.
bool prepareDataFolder(const QString& dir) {
    const data::Expected<bool> provisioned = data::ProvisionDataDir(dir);
    if (!provisioned) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("错误"),
                              provisioned.error());
        return false;
    }
    const QString readOnly = data::ReadOnlyDataReason();
    if (!readOnly.isEmpty()) {
        ui::ShowError(readOnly + QStringLiteral("。程序可以查看数据，但不能保存任何改动。"));
    }
    return true;
}

}  // namespace

void UseChineseLocale() {
    // Month and weekday names, dates and the dialogs' own buttons in Chinese whatever the
    // system's language is.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    static QTranslator qtTexts;
    if (qtTexts.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }
}

int RunTarnex(int argc, char* argv[]) {
    // Read while the application object is made and the data folder is checked.
    ui::FontConfigPreload fontConfig;
    // Headless commands must work without a display.
    if (wantsHeadless(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarnex"));
    QApplication::setOrganizationName(QStringLiteral("tarnex"));
    // Every window and message box that has no title of its own carries the program's.
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnex送货单打印软件 V5.0"));
    UseChineseLocale();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tarnex送货单打印软件"));
    parser.addHelpOption();
    const QCommandLineOption dataDirOption("data-dir", QStringLiteral("数据目录"), "DIR");
    const QCommandLineOption initOption("init", QStringLiteral("只准备数据目录，然后退出"));
    const QCommandLineOption exportOption("export-pdf",
                                          QStringLiteral("把送货单导出为 PDF，然后退出"), "NO");
    const QCommandLineOption templateOption("template", QStringLiteral("导出所用的打印模板名称"),
                                            "NAME");
    const QCommandLineOption outOption("out", QStringLiteral("导出的 PDF 文件"), "FILE");
    // Several notes into one PDF: --export-pdf NO1,NO2,... or --from DATE --to DATE.
    const QCommandLineOption fromOption("from", QStringLiteral("导出此日期起的送货单"), "DATE");
    const QCommandLineOption toOption("to", QStringLiteral("导出到此日期止的送货单"), "DATE");
    const QCommandLineOption scrambleOption(
        "scramble-password", QStringLiteral("从标准输入读取密码，输出其加密形式，然后退出"));
    const QCommandLineOption importOption(
        "import",
        QStringLiteral("从 Excel 文件导入客户或产品（customers|products FILE），然后退出"), "KIND");
    parser.addOption(importOption);
    parser.addPositionalArgument("FILE", QStringLiteral("--import 要导入的 Excel 文件"));
    parser.addOption(dataDirOption);
    parser.addOption(initOption);
    parser.addOptions({exportOption, templateOption, outOption, scrambleOption});
    parser.addOptions({fromOption, toOption});
    parser.process(application);

    const QString dir = data::ResolveDataDir(parser.value(dataDirOption));
    if (parser.isSet(scrambleOption)) {
        // Only the key from Config.ini is needed; nothing is provisioned for this.
        data::SetDataDir(dir);
        QTextStream in(stdin);
        const QString password = in.readLine();
        if (password.isEmpty()) {
            std::fprintf(stderr, "%s\n",
                         QStringLiteral("空密码不需要加密：请让 Config.ini 中的 Password 保持为空"
                                        "（也可以用 ~/.pgpass 或 PGPASSFILE 提供密码）。")
                             .toUtf8()
                             .constData());
            return 1;
        }
        const QString scrambled = data::EncryptString(password, data::PasswordKey());
        if (scrambled.isEmpty()) {
            std::fprintf(stderr, "%s\n",
                         QStringLiteral("密码中有无法加密的字符：只能使用拉丁字母、数字和符号"
                                        "（Latin-1）。")
                             .toUtf8()
                             .constData());
            return 1;
        }
        std::fprintf(stdout, "%s\n", scrambled.toUtf8().constData());
        return 0;
    }
    const bool command = parser.isSet(initOption) || parser.isSet(fromOption) ||
                         parser.isSet(toOption) || parser.isSet(exportOption) ||
                         parser.isSet(importOption);
    if (!command) {
        fontConfig.readFontListToo();  // the application outlives the window's wait for it
        report::InstallWidgetPresenter();
        // The main window is painted first; the data folder is checked right after, before
        // anything uses the data (the database opens while the window comes up).
        return RunMainWindow(application, fontConfig, [dir] { return prepareDataFolder(dir); });
    }
    const data::Expected<bool> provisioned = data::ProvisionDataDir(dir);
    if (parser.isSet(initOption)) {
        if (!provisioned) {
            std::fprintf(stderr, "%s\n", provisioned.error().toUtf8().constData());
            return 1;
        }
        std::fprintf(stdout, "%s\n",
                     QStringLiteral("数据目录已就绪：%1").arg(dir).toUtf8().constData());
        return 0;
    }
    // The PDF commands lay out text at once.
    if (parser.isSet(fromOption) || parser.isSet(toOption) ||
        parser.value(exportOption).contains(',')) {
        fontConfig.wait();
        return delivery::RunBatchExportCommand(provisioned ? QString() : provisioned.error(),
                                               parser.value(exportOption), parser.value(fromOption),
                                               parser.value(toOption), parser.value(templateOption),
                                               parser.value(outOption));
    }
    if (parser.isSet(exportOption)) {
        fontConfig.wait();
        return delivery::RunExportPdfCommand(provisioned ? QString() : provisioned.error(),
                                             parser.value(exportOption),
                                             parser.value(templateOption), parser.value(outOption));
    }
    return masterdata::RunImportCommand(provisioned ? QString() : provisioned.error(),
                                        parser.value(importOption),
                                        parser.positionalArguments().value(0));
}

}  // namespace app
