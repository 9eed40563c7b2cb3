#pragma once

#include <filesystem>

namespace stunt::content {

// Where the content files live: STUNT_CONTENT_DIR when set and not empty; else, for an
// installed program, the game's folder in share/ beside its bin/; else the content/ folder of
// the source tree the program was built from.
std::filesystem::path ContentDirectory();

}  // namespace stunt::content
