#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
}
namespace stunt::platform {
class Engine;
}

namespace stunt::app {

struct ServiceOptions {
    std::filesystem::path data_directory;  // saved progress and the local services' files
    std::filesystem::path settings_file;   // JSON over the built-in defaults; empty for none
    std::optional<std::uint32_t> seed;     // the ad network's fill draws and the game's own
    // Automation keeps the analytics events for scripts and never opens a real browser.
    bool for_automation = false;
};

// Installs the services the game runs with: settings (defaults, then the file), the SQLite
// preference store, local analytics, social, notifications, daily rewards and ad network, the
// address opener and the physics world. Failures are logged; play goes on with what works.
void InstallServices(platform::Engine& engine, const ServiceOptions& options);

// --data-dir (default: the user's data folder) and --settings, shared by the subcommands.
void AddServiceOptions(CLI::App& cli, std::string& data_dir, std::string& settings_file);

}  // namespace stunt::app
