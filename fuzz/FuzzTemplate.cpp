/*
 * Fuzz target whose startup creates one offscreen GUI application, then passes every input to
 * RunTemplate.
 */
#include <QGuiApplication>
#include <cstdlib>

#include "FuzzInputs.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Set before the application exists, since it picks its platform when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);  // fonts and text layout need it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::RunTemplate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
