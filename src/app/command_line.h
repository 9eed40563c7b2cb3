#pragma once

#include <string>

namespace CLI {
class App;
}

namespace stunt::app {

inline constexpr int kCommandLineParsed = -1;

// Parses the command line. Help and the version are printed on standard output (status 0); a
// bad argument is one line on standard error, naming the command (status 2). Returns
// kCommandLineParsed when the command should run.
int ParseCommandLine(CLI::App& cli, int argc, const char* const* argv);

// --verbose: routine log lines on standard error as well as in the log file.
void AddVerboseFlag(CLI::App& cli, bool& verbose);

// Checks for the paths the commands take, each failing with one clear sentence.
// A file the program can open for reading.
std::string CheckReadableFile(const std::string& path);
// A folder that exists (or can be made) and that the program can write in; made when missing.
std::string CheckDataFolder(const std::string& path);

}  // namespace stunt::app
