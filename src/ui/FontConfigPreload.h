#pragma once

#include <thread>

namespace ui {

// Reads the system's font configuration on a second thread while the program starts. The first
// text that is measured needs it, and reading it (dozens of configuration files) takes a few
// milliseconds that the application object and the data folder check use meanwhile. Where the
// program is built without fontconfig this does nothing.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Returns once the configuration is read. Call it before the first text is measured or
    // drawn, so that Qt does not read the configuration a second time meanwhile.
    void wait();

private:
    std::thread thread_;
};

}  // namespace ui
