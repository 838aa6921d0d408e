#pragma once

#include <functional>

class QApplication;
namespace ui {
class FontConfigPreload;
}

namespace app {

// Sets the look, creates the main window (the login window when it is first needed), shows the
// main window maximised and runs the program until it ends. What needs no text is done before
// waiting for `fonts`. `prepareData` checks the data folder once the window is painted, before
// the first use of the data; when it returns false the program ends with exit code 1.
int RunMainWindow(QApplication& application, ui::FontConfigPreload& fonts,
                  std::function<bool()> prepareData);

}  // namespace app
