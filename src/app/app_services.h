#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace CLI {
class App;
}
namespace stunt::platform {
class Engine;
class UrlOpener;
class WebDownloader;
}  // namespace stunt::platform

namespace stunt::app {

struct ServiceOptions {
    std::filesystem::path data_directory;  // saved progress and the local services' files
    std::filesystem::path settings_file;   // JSON over the built-in defaults; empty for none
    std::optional<std::uint32_t> seed;     // the ad network's fill draws and the game's own
    // Automation keeps the analytics events for scripts and never opens a real browser.
    bool for_automation = false;
};

// The composition root: installs every service the game runs with, the same for each
// subcommand: settings (defaults, then the file), the SQLite preference store and the data
// folder's file system, local analytics, social, notifications, ad network and daily rewards,
// the web downloader, the zip extractor, the picture decoders, the address opener and the
// physics world (the device and the log are the engine's own). Failures are logged; play goes
// on with what works.
void InstallServices(platform::Engine& engine, const ServiceOptions& options);

// The web downloader and the address opener that InstallServices installs: each program's
// build brings its own (the desktop's: libcurl and the desktop's opener; the browser's: fetch
// and a new tab).
std::unique_ptr<platform::WebDownloader> MakeWebDownloader(platform::Engine& engine);
std::unique_ptr<platform::UrlOpener> MakeUrlOpener(platform::Engine& engine);

// --data-dir (default: the game's folder in $XDG_DATA_HOME) and --settings (default: the
// game's settings.json in $XDG_CONFIG_HOME when there is one), shared by the subcommands. A
// data folder that cannot be made or written, or a settings file that cannot be read, is an
// argument error.
void AddServiceOptions(CLI::App& cli, std::string& data_dir, std::string& settings_file);

}  // namespace stunt::app
