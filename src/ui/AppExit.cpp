/*
 * EndApplication calls the installed handler if there is one, and otherwise exits the Qt event
 * loop with code 0.
 */
#include "ui/AppExit.h"

#include <QCoreApplication>

namespace ui {
namespace {

// A function-local static, built on first use and shared by both functions below.
std::function<void()>& handler() {
    static std::function<void()> h;
    return h;
}

}  // namespace

void EndApplication() {
    if (handler()) {
        handler()();
        return;
    }
    QCoreApplication::exit(0);
}

std::function<void()> SetEndApplicationHandler(std::function<void()> h) {
    // The old handler is moved out before the new one is stored, so the caller gets it back to
    // restore it later.
    std::function<void()> old = std::move(handler());
    handler() = std::move(h);
    return old;
}

}  // namespace ui
