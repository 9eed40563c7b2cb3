#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stunt::app {

// The window program `stunt play` hands over to: next to this program in a build tree, in the
// game's helper folder (relative to this program) when installed; empty when neither is there.
std::filesystem::path WindowProgram();

// `stunt play ARGS`: replaces this process with the window program, given ARGS (and --verbose
// when it came before `play`). Returns only on failure: status 1, with the reason on stderr.
int RunWindowProgram(const std::vector<std::string>& args, bool verbose);

}  // namespace stunt::app
