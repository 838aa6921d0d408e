#pragma once

#include <future>
#include <thread>

namespace ui {

// Reads the system's font configuration on a second thread while the program starts. The first
// text that is measured needs it, and reading it (dozens of configuration files) takes a few
// milliseconds that the application object and the first icons use meanwhile. Where the
// program is built without fontconfig this does nothing.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Once the application object exists and is sure to outlive wait(): the thread then also
    // reads Qt's list of the installed fonts, the other thing the first text needs.
    void readFontListToo();

    // Returns once the reading is done. Call it before the first text is measured or drawn,
    // so that Qt does not read the configuration a second time meanwhile.
    void wait();

private:
    std::thread thread_;
    std::promise<bool> fontList_;
    bool fontListDecided_ = false;
};

}  // namespace ui
