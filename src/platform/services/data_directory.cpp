/*
 * Works out the user's data and settings folders from the environment, and the program's own
 * folder from /proc. It only builds paths; no folder is created or checked for existence.
 */
#include "platform/services/data_directory.h"

#include <cstdlib>
#include <system_error>

namespace stunt::platform {
namespace {

// The base directory specification: a relative value is invalid and ignored.
std::filesystem::path XdgDirectory(const char* variable, const std::filesystem::path& fallback,
                                   std::string_view game_folder) {
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / game_folder;
    }
    // Reached when the variable is unset, empty or relative: XDG_DATA_HOME=data with HOME=/home/u
    // gives /home/u/.local/share plus the game folder. Without HOME the path is relative to the
    // working directory.
    const char* home = std::getenv("HOME");
    std::filesystem::path base = (home && *home) ? std::filesystem::path(home) : ".";
    return base / fallback / game_folder;
}

}  // namespace

std::filesystem::path DefaultDataDirectory(std::string_view game_folder) {
    return XdgDirectory("XDG_DATA_HOME", std::filesystem::path(".local") / "share", game_folder);
}

std::filesystem::path DefaultConfigDirectory(std::string_view game_folder) {
    return XdgDirectory("XDG_CONFIG_HOME", ".config", game_folder);
}

std::filesystem::path ProgramDirectory() {
    std::error_code error;
    // The error_code overload reports failure without throwing.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace stunt::platform
