/*
 * Opens a shared library with dlopen at construction and finds functions with dlsym. Both failures
 * are logged, and the open failure's text is kept for error().
 */
#include "data/SharedLibrary.h"

#include <dlfcn.h>

#include <QtGlobal>

namespace data {

SharedLibrary::SharedLibrary(const char* fileName) : fileName_(fileName) {
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error_ = dlerror();
        qWarning("%s", error_.constData());
    }
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_) return nullptr;
    void* address = dlsym(handle_, name);
    if (!address) qWarning("%s: %s", fileName_, name);
    return address;
}

}  // namespace data
