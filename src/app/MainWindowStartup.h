#pragma once

class QApplication;

namespace app {

// Once the data folder is ready: sets the look, creates the main window and the
// login window, shows the main window maximised and runs the program until it
// ends.
int RunMainWindow(QApplication& application);

}  // namespace app
