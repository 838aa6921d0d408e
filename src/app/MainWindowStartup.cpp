#include "app/MainWindowStartup.h"

#include <QApplication>

#include "app/Look.h"
#include "app/MessageBoxes.h"
#include "app/TfrmMain.h"
#include "masterdata/TfrmLogin.h"

namespace app {

int RunMainWindow(QApplication& application) {
    InstallFailureDialog();
    ApplyLook(application);

    TfrmMain frmMain;
    masterdata::TfrmLogin frmLogin;
    frmMain.showLoginWindow = [&frmLogin] { frmLogin.exec(); };
    frmMain.showMaximized();
    return application.exec();
}

}  // namespace app
