#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace stunt::app {

struct AutomateOptions {
    std::string data_dir;
    std::string settings_file;
    std::int64_t seed = -1;  // below 0: the ad network's own seed
    bool echo_log = false;
};

void AddAutomateOptions(CLI::App& cli, AutomateOptions& options);

// `stunt automate`: the game with its real services, played by the commands on `in`, one
// answer line each on `out`, until the end of `in` or "quit".
int RunAutomate(const AutomateOptions& options, std::istream& in, std::ostream& out);

}  // namespace stunt::app
