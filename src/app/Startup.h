#pragma once

namespace app {

// Parses the command line, selects and provisions the data folder, then either runs a
// headless command (--init) or shows the main window.
int RunTarnex(int argc, char* argv[]);

// The program's texts and dates in Chinese (default locale and Qt's own texts), whatever
// the system's locale. Needs the application object.
void UseChineseLocale();

}  // namespace app
