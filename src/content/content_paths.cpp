#include "content/content_paths.h"

#include <cstdlib>
#include <system_error>

#include "platform/services/data_directory.h"

#ifndef STUNT_CONTENT_FROM_BIN
#define STUNT_CONTENT_FROM_BIN "../share/hopscotch-highway"
#endif
#ifndef STUNT_CONTENT_SOURCE_DIR
#define STUNT_CONTENT_SOURCE_DIR "content"
#endif

namespace stunt::content {

std::filesystem::path ContentDirectory() {
    // An installed game or a test with its own files points here; a developer build needs nothing.
    if (const char* dir = std::getenv("STUNT_CONTENT_DIR"); dir && *dir) return dir;
    // Installed: in the game's data folder beside the program's own, from any working folder.
    const std::filesystem::path here = platform::ProgramDirectory();
    if (!here.empty()) {
        std::filesystem::path installed = (here / STUNT_CONTENT_FROM_BIN).lexically_normal();
        std::error_code ignored;
        if (std::filesystem::is_directory(installed / "levels", ignored)) return installed;
    }
    return STUNT_CONTENT_SOURCE_DIR;
}

}  // namespace stunt::content
