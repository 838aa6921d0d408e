#pragma once

#include <QByteArray>

namespace data {

// A shared library that is opened when one of its functions is first called instead of when
// the program starts: the spreadsheet and barcode libraries (and the libraries they bring
// along) cost start-up time on every start but are needed only by a few commands.
class SharedLibrary {
public:
    // `fileName` is the library's versioned name (its SONAME), as found when building. The
    // library is opened here; when it cannot be, the reason is logged and kept in error().
    explicit SharedLibrary(const char* fileName);

    // The function's address, or null when the library or the function cannot be found.
    void* symbol(const char* name) const;
    const QByteArray& error() const { return error_; }

private:
    const char* fileName_;
    void* handle_ = nullptr;
    QByteArray error_;
};

}  // namespace data

// The functions of a library opened on demand are listed once, as
//   #define LIST(X, loader) X(loader, ret, name, (params), (args), fail) ...
// and TARNEX_ON_DEMAND_LIBRARY(LIST, loader, fileName) then defines each C function `name`
// with the library's own signature (the library's header declares it, so the compiler checks
// that both agree), plus `loader()`, which opens the library and looks up every listed
// function at once, the first time any of them is called. While the library or a function is
// missing, the function returns `fail`.
#define TARNEX_OD_POINTER(loader, ret, name, params, args, fail) ret(*name) params = nullptr;
#define TARNEX_OD_RESOLVE(loader, ret, name, params, args, fail) \
    functions.name = reinterpret_cast<ret(*) params>(library.symbol(#name));
#define TARNEX_OD_DEFINE(loader, ret, name, params, args, fail) \
    extern "C" ret name params {                                \
        const auto function = loader().functions.name;          \
        if (!function) return fail;                             \
        return function args;                                   \
    }
#define TARNEX_ON_DEMAND_LIBRARY(LIST, loader, fileName)        \
    namespace {                                                 \
    struct loader##Library {                                    \
        struct {                                                \
            LIST(TARNEX_OD_POINTER, loader)                     \
        } functions;                                            \
        const data::SharedLibrary* library;                     \
    };                                                          \
    const loader##Library& loader() {                           \
        static const loader##Library loaded = [] {              \
            static const data::SharedLibrary library(fileName); \
            loader##Library result{};                           \
            auto& functions = result.functions;                 \
            LIST(TARNEX_OD_RESOLVE, loader)                     \
            result.library = &library;                          \
            return result;                                      \
        }();                                                    \
        return loaded;                                          \
    }                                                           \
    }                                                           \
    LIST(TARNEX_OD_DEFINE, loader)
