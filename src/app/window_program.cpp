/*
 * Looks for the window program in two folders near this one and then replaces the current process
 * with it, so a successful start never comes back to the caller.
 */
#include "app/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/services/data_directory.h"

#ifndef STUNT_WINDOW_PROGRAM_NAME
#define STUNT_WINDOW_PROGRAM_NAME "stunt-play"
#endif
#ifndef STUNT_WINDOW_PROGRAM_FROM_BIN
// With this default both folders tried are the same one.
#define STUNT_WINDOW_PROGRAM_FROM_BIN "."
#endif

namespace stunt::app {

std::filesystem::path WindowProgram() {
    const std::filesystem::path here = platform::ProgramDirectory();
    if (here.empty()) return {};
    for (const std::filesystem::path& dir : {here, here / STUNT_WINDOW_PROGRAM_FROM_BIN}) {
        const std::filesystem::path candidate = dir / STUNT_WINDOW_PROGRAM_NAME;
        // A file without execute permission is passed over like a missing one. Normalizing drops
        // "." and ".." steps from the joined path.
        if (access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
    }
    return {};
}

int RunWindowProgram(const std::vector<std::string>& args, bool verbose) {
    const std::filesystem::path program = WindowProgram();
    if (program.empty()) {
        std::fprintf(stderr, "stunt play: the window program %s is not installed\n",
                     STUNT_WINDOW_PROGRAM_NAME);
        return 1;
    }
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    if (verbose) words.emplace_back("--verbose");
    // These pointers lead into the strings of `words`, which must not change from here on; execv
    // needs the closing null to find the end.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // No test is needed: execv returns only when it failed, with the reason in errno.
    std::fprintf(stderr, "stunt play: cannot start %s: %s\n", program.c_str(),
                 std::generic_category().message(errno).c_str());
    return 1;
}

}  // namespace stunt::app
