/*
 * Holds what commands need around their real work: argument parsing, a last catch for exceptions,
 * and path checks. Failures become one line of text and an exit status, 2 for bad arguments and 1
 * for an exception out of the body. The path checks return an empty string for a usable path and a
 * sentence otherwise, which is the form CLI11 expects of a validator.
 */
#include "app/command_line.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

namespace stunt::app {
namespace {

namespace fs = std::filesystem;

// "stunt bot" for an error in the bot's arguments, "stunt" for the program's own.
std::string CommandName(const CLI::App& cli) {
    std::string name = cli.get_name();
    const CLI::App* command = &cli;
    // Without a filter, get_subcommands lists the ones found on the command line, so this walks
    // down to the innermost command reached.
    while (!command->get_subcommands().empty()) {
        command = command->get_subcommands().front();
        name += " " + command->get_name();
    }
    return name;
}

}  // namespace

int ParseCommandLine(CLI::App& cli, int argc, const char* const* argv) {
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for help and version requests too, so they must be told apart from real
        // errors first.
        if (e.get_exit_code() == 0) return cli.exit(e);  // --help or --version
        std::fprintf(stderr, "%s: %s (see --help)\n", CommandName(cli).c_str(), e.what());
        return 2;
    }
    return kCommandLineParsed;
}

int RunCatchingErrors(std::string_view command, const std::function<int()>& body,
                      std::ostream& errors) {
    try {
        return body();
    } catch (const std::exception& e) {
        errors << command << ": stopped by an unexpected error: " << e.what() << std::endl;
    } catch (...) {
        errors << command << ": stopped by an unexpected error of an unknown kind" << std::endl;
    }
    return 1;
}

void AddVerboseFlag(CLI::App& cli, bool& verbose) {
    cli.add_flag("--verbose", verbose,
                 "Routine log lines on standard error too, not only in the log file");
}

std::string CheckReadableFile(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return "no such file: " + path;
    if (fs::is_directory(path, error)) return "a folder, not a file: " + path;
    if (!std::ifstream(path)) return "cannot read " + path;
    return {};
}

std::string CheckDataFolder(const std::string& path) {
    if (path.empty()) return "the data folder may not be empty";
    std::error_code error;
    // Tested before creating anything, so that a file in the way gets its own message.
    if (fs::exists(path, error) && !fs::is_directory(path, error)) return "not a folder: " + path;
    fs::create_directories(path, error);
    if (error) return "cannot make the folder " + path + ": " + error.message();
    // create_directories succeeds on an existing folder whatever its permissions. Adding entries
    // to a folder takes both write and search permission.
    if (access(path.c_str(), W_OK | X_OK) != 0) return "cannot write in the folder " + path;
    return {};
}

}  // namespace stunt::app
