#pragma once

namespace app {

// Parses the command line, selects and provisions the data folder, then either runs a
// headless command (--init) or shows the main window.
int RunTarnex(int argc, char* argv[]);

}  // namespace app
