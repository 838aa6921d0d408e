// The spreadsheet libraries, opened when a spreadsheet is first written or read (see
// data/SharedLibrary.h). Only the functions the program calls are listed.
#include "office/OfficeLibraries.h"

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstring>

#include "data/SharedLibrary.h"

// libxlsxwriter: a workbook is only ever used after workbook_new_opt succeeded.
#define XLSXWRITER_FUNCTIONS(X, L)                                                                 \
    X(L, lxw_workbook*, workbook_new_opt, (const char* file, lxw_workbook_options* options),       \
      (file, options), nullptr)                                                                    \
    X(L, lxw_worksheet*, workbook_add_worksheet, (lxw_workbook * book, const char* name),          \
      (book, name), nullptr)                                                                       \
    X(L, lxw_format*, workbook_add_format, (lxw_workbook * book), (book), nullptr)                 \
    X(L, lxw_error, workbook_close, (lxw_workbook * book), (book), LXW_ERROR_CREATING_XLSX_FILE)   \
    X(L, void, format_set_bold, (lxw_format * format), (format), void())                           \
    X(L, void, format_set_num_format, (lxw_format * format, const char* text), (format, text),     \
      void())                                                                                      \
    X(L, char*, lxw_strerror, (lxw_error error), (error),                                          \
      const_cast<char*>(L().library->error().constData()))                                         \
    X(L, void, worksheet_freeze_panes, (lxw_worksheet * sheet, lxw_row_t row, lxw_col_t col),      \
      (sheet, row, col), void())                                                                   \
    X(L, lxw_error, worksheet_set_column_pixels,                                                   \
      (lxw_worksheet * sheet, lxw_col_t first, lxw_col_t last, uint32_t pixels,                    \
       lxw_format * format),                                                                       \
      (sheet, first, last, pixels, format), LXW_ERROR_CREATING_XLSX_FILE)                          \
    X(L, lxw_error, worksheet_write_number,                                                        \
      (lxw_worksheet * sheet, lxw_row_t row, lxw_col_t col, double number, lxw_format* format),    \
      (sheet, row, col, number, format), LXW_ERROR_CREATING_XLSX_FILE)                             \
    X(L, lxw_error, worksheet_write_string,                                                        \
      (lxw_worksheet * sheet, lxw_row_t row, lxw_col_t col, const char* text, lxw_format* format), \
      (sheet, row, col, text, format), LXW_ERROR_CREATING_XLSX_FILE)
// Each X entry gives, in order: the library accessor L, the return type, the function name, the
// parameter list, and the argument list that forwards those parameters. Its last argument is an
// expression of the return type: an error code, a null pointer, void(), or the library's error
// text through L().library->error(). The const_cast in lxw_strerror's entry is needed because that
// function returns char* while the stored error text is const. In the libzip list,
// zip_error_init's expression also zero-fills the error structure it is given.
TARNEX_ON_DEMAND_LIBRARY(XLSXWRITER_FUNCTIONS, xlsxwriter, TARNEX_XLSXWRITER_LIBRARY)

// libzip: an archive is only ever used after zip_open_from_source succeeded.
#define LIBZIP_FUNCTIONS(X, L)                                                                   \
    X(L, void, zip_error_init, (zip_error_t * error), (error),                                   \
      (std::memset(error, 0, sizeof *error), void()))                                            \
    X(L, void, zip_error_fini, (zip_error_t * error), (error), void())                           \
    X(L, const char*, zip_error_strerror, (zip_error_t * error), (error),                        \
      L().library->error().constData())                                                          \
    X(L, zip_source_t*, zip_source_buffer_create,                                                \
      (const void* data, zip_uint64_t length, int freep, zip_error_t* error),                    \
      (data, length, freep, error), nullptr)                                                     \
    X(L, void, zip_source_free, (zip_source_t * source), (source), void())                       \
    X(L, zip_t*, zip_open_from_source, (zip_source_t * source, int flags, zip_error_t* error),   \
      (source, flags, error), nullptr)                                                           \
    X(L, void, zip_discard, (zip_t * archive), (archive), void())                                \
    X(L, const char*, zip_strerror, (zip_t * archive), (archive),                                \
      L().library->error().constData())                                                          \
    X(L, zip_int64_t, zip_name_locate, (zip_t * archive, const char* name, zip_flags_t flags),   \
      (archive, name, flags), -1)                                                                \
    X(L, void, zip_stat_init, (zip_stat_t * st), (st), void())                                   \
    X(L, int, zip_stat_index,                                                                    \
      (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t * st),                 \
      (archive, index, flags, st), -1)                                                           \
    X(L, zip_file_t*, zip_fopen_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags), \
      (archive, index, flags), nullptr)                                                          \
    X(L, zip_int64_t, zip_fread, (zip_file_t * file, void* buffer, zip_uint64_t length),         \
      (file, buffer, length), -1)                                                                \
    X(L, int, zip_fclose, (zip_file_t * file), (file), -1)                                       \
    X(L, const char*, zip_file_strerror, (zip_file_t * file), (file),                            \
      L().library->error().constData())
TARNEX_ON_DEMAND_LIBRARY(LIBZIP_FUNCTIONS, libzip, TARNEX_LIBZIP_LIBRARY)

// FreeXL: a handle is only ever used after freexl_open succeeded.
#define FREEXL_FUNCTIONS(X, L)                                                                    \
    X(L, int, freexl_open, (const char* path, const void** handle), (path, handle),               \
      FREEXL_FILE_NOT_FOUND)                                                                      \
    X(L, int, freexl_close, (const void* handle), (handle), FREEXL_NULL_HANDLE)                   \
    X(L, int, freexl_get_info, (const void* handle, unsigned short what, unsigned int* info),     \
      (handle, what, info), FREEXL_NULL_HANDLE)                                                   \
    X(L, int, freexl_select_active_worksheet, (const void* handle, unsigned short sheet),         \
      (handle, sheet), FREEXL_NULL_HANDLE)                                                        \
    X(L, int, freexl_worksheet_dimensions,                                                        \
      (const void* handle, unsigned int* rows, unsigned short* columns), (handle, rows, columns), \
      FREEXL_NULL_HANDLE)                                                                         \
    X(L, int, freexl_get_cell_value,                                                              \
      (const void* handle, unsigned int row, unsigned short column, FreeXL_CellValue* value),     \
      (handle, row, column, value), FREEXL_NULL_HANDLE)
TARNEX_ON_DEMAND_LIBRARY(FREEXL_FUNCTIONS, freexl, TARNEX_FREEXL_LIBRARY)

namespace office {

// Calling the freexl accessor and discarding its result is enough to open the library if it is not
// open yet.
void OpenXlsLibrary() { freexl(); }

}  // namespace office
