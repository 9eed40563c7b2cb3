// A page loads no shared libraries: the window's walk over them (which keeps a desktop's GL
// driver loaded) finds none.
#include <link.h>

#include <cstddef>

extern "C" int dl_iterate_phdr(int (*)(dl_phdr_info*, std::size_t, void*), void*) {
    return 0;
}
