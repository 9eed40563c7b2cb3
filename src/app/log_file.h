#pragma once

#include <filesystem>

namespace stunt::platform {
class Log;
}

namespace stunt::app {

enum class LogEcho {
    Errors,      // errors on standard error, routine lines in the file only
    Everything,  // --verbose: every line on standard error too
};

// The log of this run: every line in `stunt.log` in the data folder (started afresh each run),
// and on standard error as `echo` says. Without a writable folder, lines go to standard error
// only, errors always.
void SendLogToFile(platform::Log& log, const std::filesystem::path& data_folder, LogEcho echo);

}  // namespace stunt::app
