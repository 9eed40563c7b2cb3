#include "content/content_paths.h"

#include <cstdlib>

#ifndef STUNT_CONTENT_SOURCE_DIR
#define STUNT_CONTENT_SOURCE_DIR "content"
#endif

namespace stunt::content {

std::filesystem::path ContentDirectory() {
    // An installed game or a test with its own files points here; a developer build needs nothing.
    if (const char* dir = std::getenv("STUNT_CONTENT_DIR"); dir && *dir) return dir;
    return STUNT_CONTENT_SOURCE_DIR;
}

}  // namespace stunt::content
