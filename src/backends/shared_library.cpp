#include "backends/shared_library.h"

#include <dlfcn.h>

namespace stunt::backends {

#ifdef __EMSCRIPTEN__
// The browser build links its libraries into the page and has no loader: the page stands for
// every library, and a table's binder takes the linked functions.
void* SharedLibrary::Open(const char*, std::string&) {
    static char page = 0;
    return &page;
}

void* SharedLibrary::Symbol(void*, const char*) {
    return nullptr;
}
#else
void* SharedLibrary::Open(const char* soname, std::string& error) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = why ? why : std::string(soname) + " cannot be loaded";
    }
    return library;
}

void* SharedLibrary::Symbol(void* library, const char* name) {
    return dlsym(library, name);
}
#endif

}  // namespace stunt::backends
