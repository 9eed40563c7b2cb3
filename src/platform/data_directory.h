#pragma once

#include <filesystem>
#include <string_view>

namespace stunt::platform {

// The game's folder in the user's data directory: $XDG_DATA_HOME/<game>, else
// ~/.local/share/<game>. An explicit override (a setting or a command-line flag) wins.
std::filesystem::path DefaultDataDirectory(std::string_view game_folder = "stunt");

}  // namespace stunt::platform
