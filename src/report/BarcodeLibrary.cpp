// The barcode library, opened when a template first draws a barcode or a 2D code (see
// data/SharedLibrary.h). Only the functions the program calls are listed.
#include <zint.h>

#include "data/SharedLibrary.h"

#define ZINT_FUNCTIONS(X, L)                                                                    \
    X(L, zint_symbol*, ZBarcode_Create, (), (), nullptr)                                        \
    X(L, void, ZBarcode_Delete, (zint_symbol * symbol), (symbol), void())                       \
    X(L, int, ZBarcode_Encode, (zint_symbol * symbol, const unsigned char* text, int length),   \
      (symbol, text, length), ZINT_ERROR_MEMORY)                                                \
    X(L, int, ZBarcode_Buffer_Vector, (zint_symbol * symbol, int rotation), (symbol, rotation), \
      ZINT_ERROR_MEMORY)
TARNEX_ON_DEMAND_LIBRARY(ZINT_FUNCTIONS, zint, TARNEX_ZINT_LIBRARY)
