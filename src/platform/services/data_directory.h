#pragma once

#include <filesystem>
#include <string_view>

namespace stunt::platform {

// The game's folder in the user's data directory: $XDG_DATA_HOME/<game>, else
// ~/.local/share/<game>. An explicit override (a setting or a command-line flag) wins.
std::filesystem::path DefaultDataDirectory(std::string_view game_folder);

// The game's folder for the user's settings: $XDG_CONFIG_HOME/<game>, else ~/.config/<game>.
std::filesystem::path DefaultConfigDirectory(std::string_view game_folder);

// The folder of the running program, through which an installed program finds its own files
// (content, helper programs) from any working directory; empty when the system does not say.
std::filesystem::path ProgramDirectory();

}  // namespace stunt::platform
