#pragma once

class QApplication;
namespace ui {
class FontConfigPreload;
}

namespace app {

// Once the data folder is ready: sets the look, creates the main window (the login window
// when it is first needed), shows the main window maximised and runs the program until it
// ends. What needs no text is done before waiting for `fonts`.
int RunMainWindow(QApplication& application, ui::FontConfigPreload& fonts);

}  // namespace app
