#include "ui/FontConfigPreload.h"

#ifdef TARNEX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace ui {

FontConfigPreload::FontConfigPreload() {
#ifdef TARNEX_HAVE_FONTCONFIG
    // The configuration read here becomes the process's current one, the one Qt's font
    // database then uses.
    thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigPreload::~FontConfigPreload() { wait(); }

void FontConfigPreload::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace ui
