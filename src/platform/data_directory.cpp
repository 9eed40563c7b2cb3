/*
 * Composes the default data folder path from environment variables, without creating anything on
 * disk.
 */
#include "platform/data_directory.h"

#include <cstdlib>

namespace stunt::platform {

std::filesystem::path DefaultDataDirectory(std::string_view game_folder) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / game_folder;
    }
    const char* home = std::getenv("HOME");
    // Without HOME, the result is relative to the working directory.
    std::filesystem::path base = (home && *home) ? std::filesystem::path(home) : ".";
    return base / ".local" / "share" / game_folder;
}

}  // namespace stunt::platform
