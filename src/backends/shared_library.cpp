#include "backends/shared_library.h"

#include <dlfcn.h>

namespace stunt::backends {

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

}  // namespace stunt::backends
