// Shared libraries opened when a feature is first used (dlopen) instead of at start-up:
// the printing, sound and ODBC back ends bring many libraries with them (CUPS alone its
// TLS, Kerberos, zeroconf and message-bus libraries), which a program that never prints,
// plays a sound or opens an ODBC source should neither load nor start.
//
// A back end lists the functions it calls once and keeps them in a table:
//   #define CUPS_FUNCTIONS(F) F(cupsGetDests2) F(cupsFreeDests)
//   struct CupsFunctions { CUPS_FUNCTIONS(TALO_FUNCTION_POINTER) };
//   const bool ok = library.Loaded() && CUPS_FUNCTIONS(TALO_RESOLVE_FUNCTION) true;
// where TALO_RESOLVE_FUNCTION fills the table named `functions` from the SharedLibrary
// named `library`. The types come from the library's own header.
#pragma once

#include "platform/core/Types.h"

#include <initializer_list>

namespace plat {

class SharedLibrary {
public:
    // Opens the first of the file names (sonames, "libcups.so.2") that loads. The library
    // stays loaded for the life of the process: back ends leave threads and handlers in it.
    explicit SharedLibrary(std::initializer_list<const char*> fileNames);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    // Why the library or a function of it is missing, in the loader's words.
    const String& Error() const { return error_; }

    // Points function at the library's function of that name; false, with Error saying so,
    // when the library did not load or lacks it.
    template <class F>
    bool Resolve(const char* name, F*& function)
    {
        function = reinterpret_cast<F*>(Symbol(name));
        return function != nullptr;
    }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    String error_;
};

} // namespace plat

// A member of a function table, typed by the library's declaration of the function.
#define TALO_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
// One function of a table resolved: `library.Resolve(...) &&`, to be closed by `true`.
#define TALO_RESOLVE_FUNCTION(name) library.Resolve(#name, functions.name) &&
