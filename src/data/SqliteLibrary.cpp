// SQLite's own interface, opened when the first database is (see data/SharedLibrary.h): the
// same library Qt's SQLite driver runs on, so a handle of the driver is a handle of this one.
// Only the functions the program calls are listed.
#include <sqlite3.h>

#include "data/SharedLibrary.h"

// Each entry gives the return type, name, parameter list, argument list and the value returned
// while the library or the function is missing. The fallbacks of functions that hand out a pointer
// through an argument (*db, *statement) set it to null first, so callers that close or finalize
// after a failure get null. The sqlite3_errmsg fallback returns the text SharedLibrary::error()
// keeps, which holds dlerror's message when the open failed. The loader has already run by then,
// because any listed function reaches this fallback only through loader(). sqlite3_changes falls
// back to 0 changed rows, and the other codes are SQLite's own result codes.
#define SQLITE3_FUNCTIONS(X, L)                                                                    \
    X(L, int, sqlite3_open_v2, (const char* file, sqlite3** db, int flags, const char* vfs),       \
      (file, db, flags, vfs), (*db = nullptr, SQLITE_CANTOPEN))                                    \
    X(L, int, sqlite3_close, (sqlite3 * db), (db), SQLITE_MISUSE)                                  \
    X(L, const char*, sqlite3_errmsg, (sqlite3 * db), (db), L().library->error().constData())      \
    X(L, int, sqlite3_extended_errcode, (sqlite3 * db), (db), SQLITE_ERROR)                        \
    X(L, int, sqlite3_changes, (sqlite3 * db), (db), 0)                                            \
    X(L, int, sqlite3_exec,                                                                        \
      (sqlite3 * db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument, \
       char** error),                                                                              \
      (db, sql, callback, argument, error), SQLITE_ERROR)                                          \
    X(L, int, sqlite3_file_control, (sqlite3 * db, const char* name, int op, void* argument),      \
      (db, name, op, argument), SQLITE_ERROR)                                                      \
    X(L, int, sqlite3_prepare_v3,                                                                  \
      (sqlite3 * db, const char* sql, int bytes, unsigned int flags, sqlite3_stmt** statement,     \
       const char** tail),                                                                         \
      (db, sql, bytes, flags, statement, tail), (*statement = nullptr, SQLITE_ERROR))              \
    X(L, int, sqlite3_step, (sqlite3_stmt * statement), (statement), SQLITE_MISUSE)                \
    X(L, int, sqlite3_reset, (sqlite3_stmt * statement), (statement), SQLITE_MISUSE)               \
    X(L, int, sqlite3_finalize, (sqlite3_stmt * statement), (statement), SQLITE_MISUSE)            \
    X(L, sqlite3*, sqlite3_db_handle, (sqlite3_stmt * statement), (statement), nullptr)            \
    X(L, int, sqlite3_bind_null, (sqlite3_stmt * statement, int index), (statement, index),        \
      SQLITE_MISUSE)                                                                               \
    X(L, int, sqlite3_bind_int, (sqlite3_stmt * statement, int index, int value),                  \
      (statement, index, value), SQLITE_MISUSE)                                                    \
    X(L, int, sqlite3_bind_int64, (sqlite3_stmt * statement, int index, sqlite3_int64 value),      \
      (statement, index, value), SQLITE_MISUSE)                                                    \
    X(L, int, sqlite3_bind_double, (sqlite3_stmt * statement, int index, double value),            \
      (statement, index, value), SQLITE_MISUSE)                                                    \
    X(L, int, sqlite3_bind_text16,                                                                 \
      (sqlite3_stmt * statement, int index, const void* text, int bytes, void (*free)(void*)),     \
      (statement, index, text, bytes, free), SQLITE_MISUSE)                                        \
    X(L, int, sqlite3_bind_blob,                                                                   \
      (sqlite3_stmt * statement, int index, const void* data, int bytes, void (*free)(void*)),     \
      (statement, index, data, bytes, free), SQLITE_MISUSE)                                        \
    X(L, sqlite3_backup*, sqlite3_backup_init,                                                     \
      (sqlite3 * target, const char* targetName, sqlite3* source, const char* sourceName),         \
      (target, targetName, source, sourceName), nullptr)                                           \
    X(L, int, sqlite3_backup_step, (sqlite3_backup * backup, int pages), (backup, pages),          \
      SQLITE_MISUSE)                                                                               \
    X(L, int, sqlite3_backup_finish, (sqlite3_backup * backup), (backup), SQLITE_MISUSE)
// Expands to the loader sqlite3Library() and to one extern "C" definition per entry, each with the
// signature sqlite3.h declares. The first call of any of them opens the file named by
// TARNEX_SQLITE3_LIBRARY and looks up every entry at once. Later calls reuse the pointers kept in
// the function-local static, whose initialisation C++ runs once even when first calls come from
// several threads. Because the definitions carry SQLite's own names, the program's calls to
// functions such as sqlite3_step land here.
TARNEX_ON_DEMAND_LIBRARY(SQLITE3_FUNCTIONS, sqlite3Library, TARNEX_SQLITE3_LIBRARY)
