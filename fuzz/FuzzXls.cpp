/*
 * Fuzz target that passes each input unchanged to RunXls.
 */
#include <cstddef>
#include <cstdint>

#include "FuzzSheetInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::RunXls(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
