#pragma once

namespace office {

// Opens the library that reads Excel 97-2003 files, if it is opened on demand and not yet
// open: done before the reading process is forked, so that the child never has to load a
// library itself.
#ifdef TARNEX_LIBRARIES_ON_DEMAND
void OpenXlsLibrary();
#else
inline void OpenXlsLibrary() {}
#endif

}  // namespace office
