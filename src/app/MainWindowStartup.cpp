#include "app/MainWindowStartup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <memory>

#include "app/TfrmMain.h"
#include "masterdata/TfrmLogin.h"
#include "ui/Look.h"
#include "ui/MessageBoxes.h"

namespace app {
using namespace ui;

int RunMainWindow(QApplication& application) {
    InstallFailureDialog();
    ApplyLook(application);
    // Qt's own texts (file dialogs, edit menus) in Chinese where the translations are
    // installed; the program's texts do not depend on them.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qt_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(&qtTexts);
    }

    TfrmMain frmMain;
    // Made when it is first shown, after the main window is on the screen.
    std::unique_ptr<masterdata::TfrmLogin> frmLogin;
    frmMain.showLoginWindow = [&frmLogin] {
        if (!frmLogin) frmLogin = std::make_unique<masterdata::TfrmLogin>();
        frmLogin->exec();
    };
    // Fill the screen even where no window manager honours the maximised state.
    if (const QScreen* screen = application.primaryScreen()) {
        frmMain.setGeometry(screen->availableGeometry());
    }
    frmMain.showMaximized();
    return application.exec();
}

}  // namespace app
