#include "app/MainWindowStartup.h"

#include <QApplication>
#include <QScreen>
#include <memory>

#include "app/TfrmMain.h"
#include "masterdata/TfrmLogin.h"
#include "ui/FontConfigPreload.h"
#include "ui/Look.h"
#include "ui/MessageBoxes.h"

namespace app {
using namespace ui;

int RunMainWindow(QApplication& application, ui::FontConfigPreload& fonts,
                  std::function<bool()> prepareData) {
    InstallFailureDialog();
    ApplyLookStyle(application);
    TfrmMain::PrepareIcons();
    fonts.wait();
    ApplyLookFont(application);
    TfrmMain frmMain;
    frmMain.prepareData = [prepareData = std::move(prepareData)] {
        if (prepareData()) return true;
        QCoreApplication::exit(1);
        return false;
    };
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
