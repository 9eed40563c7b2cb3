#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace CLI {
class App;
}
namespace stunt::platform {
class Engine;
}

namespace stunt::desktop {

struct PlayOptions {
    std::string data_dir;       // bound by the app's shared service options
    std::string settings_file;  // likewise
    bool fullscreen = false;
    bool autopilot = false;
    int mode = 0;
    int level = 1;
    int env = 0;
    std::pair<double, std::string> screenshot{-1, {}};  // SECONDS FILE; below 0: none
    int width = 1280;
    int height = 720;
    bool exact_size = false;  // --size given: that many pixels, also on a dense screen
    std::string script;       // commands played in the window; empty: none
    std::string watch;        // a recorded run watched at normal speed; empty: none
    std::int64_t seed = -1;   // the ad network's and the game's draws; below 0: their own
    int fps = 0;              // above 0: every frame steps the game by exactly 1/fps s
};

// A script run steps every frame by a fixed time (the automation's frame at first), so that
// its pictures repeat.
inline constexpr float kScriptFrameSeconds = 1.0f / 60.0f;

// "WIDTHxHEIGHT" (or a width alone, for 16:9), each from 320x180 to 7680x4320; false, with the
// outputs unchanged, for anything else.
bool ParseWindowSize(std::string_view text, int& width, int& height);

// The window's own options of `stunt play` (the service options are the app's).
void AddPlayOptions(CLI::App& cli, PlayOptions& options);

// Installs the game's services on the engine (the app's installer, handed in so that this
// layer does not depend on the app).
using ServiceInstaller = std::function<void(platform::Engine&, const PlayOptions&)>;
class PlaySession;
// Plays `--script` or `--watch` in the open window (the app's automation, handed in likewise);
// false when the script failed.
using ScriptPlayer = std::function<bool(PlaySession&, const std::string& script)>;

// `stunt play`: the authored game in a window until it is closed. Exit status 0; 1 at once
// when there is no display (SDL's stand-in drivers count only when asked for by name), 1 when no
// window could be opened, the autopilot could not go on or the screenshot was not written.
int RunPlay(const PlayOptions& options, const ServiceInstaller& install,
            const ScriptPlayer& play_script = {});

}  // namespace stunt::desktop
