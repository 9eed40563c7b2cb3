#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace stunt::app {

inline constexpr int kCommandLineParsed = -1;

// Parses the command line. Help and the version are printed on standard output (status 0); a
// bad argument is one line on standard error, naming the command (status 2). Returns
// kCommandLineParsed when the command should run.
int ParseCommandLine(CLI::App& cli, int argc, const char* const* argv);

// Runs a program's whole body and returns its status. An exception that reaches this far is
// one line on `errors`, naming the command and what went wrong, and status 1: the program ends
// as after any other failure, not with an abort and a core file.
int RunCatchingErrors(std::string_view command, const std::function<int()>& body,
                      std::ostream& errors);

// --verbose: routine log lines on standard error as well as in the log file.
void AddVerboseFlag(CLI::App& cli, bool& verbose);

// Checks for the paths the commands take, each failing with one clear sentence.
// A file the program can open for reading.
std::string CheckReadableFile(const std::string& path);
// A folder that exists (or can be made) and that the program can write in; made when missing.
std::string CheckDataFolder(const std::string& path);

}  // namespace stunt::app
