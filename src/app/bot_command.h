#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace stunt::platform {
class Engine;
}

namespace stunt::app {

struct BotOptions {
    bool all = false;
    int mode = -1;   // with level: the one level to play
    int level = -1;  // from 1, as the level selection numbers it
    int env = 0;
    int vehicle = 0;
    std::string data_dir;
    bool own_profile = false;  // --data-dir given; else a fresh profile in a temporary folder
    std::string settings_file;
    std::uint32_t seed = 1;  // the ad network's draws; a replay needs the same
    std::string record;      // the automation script of the run; empty for none
    bool verbose = false;    // routine log lines on standard error too
    int fps = 60;            // every frame lasts 1/fps s of game time
    double start_late = 0;   // seconds each level's run waits at the start line
};

// A fresh temporary folder (for a profile) that lives as long as the object; empty path when
// none could be made.
class TemporaryProfile {
  public:
    TemporaryProfile();
    ~TemporaryProfile();
    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline constexpr int kBotIncomplete = 1;
inline constexpr int kBadArguments = 2;

void AddBotOptions(CLI::App& cli, BotOptions& options);

// Starts the game at its boot scene on `profile`, with the services of `stunt automate`.
void StartGame(platform::Engine& engine, const BotOptions& options,
               const std::filesystem::path& profile);

// `stunt bot`: plays the asked levels headless through the game's own menus, one table line per
// level on `out`. 0 when every level was completed, 1 when one was not, 2 for bad arguments.
int RunBot(const BotOptions& options, std::ostream& out, std::ostream& err);

}  // namespace stunt::app
