#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace plat {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> fileNames)
{
    for (const char* name : fileNames) {
        // Its own symbols stay private to it: nothing else in the program resolves to them.
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_) {
            error_.clear();
            return;
        }
        if (!error_.empty())
            error_ += "; ";
        const char* why = dlerror();
        error_ += why ? why : name;
    }
}

void* SharedLibrary::Symbol(const char* name)
{
    if (!handle_)
        return nullptr;
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (!symbol) {
        const char* why = dlerror();
        error_ = why ? String(why) : String(name) + ": no such function";
    }
    return symbol;
}

} // namespace plat
