#include "ui/FontConfigPreload.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef TARNEX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace ui {
namespace {

// Asks for the reading to run on another processor than the one starting the program: left
// to itself, the scheduler may queue the new thread behind the busy starting one for a time
// slice or more. Without another processor nothing is asked.
void runBesideTheCaller(std::thread& thread) {
#ifdef __linux__
    const int current = sched_getcpu();
    cpu_set_t allowed;
    if (current < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    CPU_CLR(current, &allowed);
    if (CPU_COUNT(&allowed) == 0) return;
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
#else
    (void)thread;
#endif
}

}  // namespace

FontConfigPreload::FontConfigPreload() {
#ifdef TARNEX_HAVE_FONTCONFIG
    // The configuration read here becomes the process's current one, the one Qt's font
    // database then uses.
    thread_ = std::thread([fontList = fontList_.get_future()]() mutable {
        FcInit();
        if (fontList.get()) QFontDatabase::families();
    });
    runBesideTheCaller(thread_);
#endif
}

FontConfigPreload::~FontConfigPreload() { wait(); }

void FontConfigPreload::readFontListToo() {
    if (fontListDecided_) return;
    fontListDecided_ = true;
    fontList_.set_value(true);
}

void FontConfigPreload::wait() {
    if (!fontListDecided_) {
        fontListDecided_ = true;
        fontList_.set_value(false);
    }
    if (thread_.joinable()) thread_.join();
}

}  // namespace ui
