#pragma once

#include <string_view>

namespace stunt::content {

// The game's one name, as players see it (window, menus, desktop entry), and the folder name it
// keeps its files under (data, settings, installed content). The build sets both, so that the
// install layout and the program agree.
std::string_view GameName();
std::string_view GameFolder();
// The release, "MAJOR.MINOR.PATCH".
std::string_view GameVersion();

}  // namespace stunt::content
