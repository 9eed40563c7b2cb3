/*
 * Runs the game in a window and turns the command line into the way that window is paced.
 * AddPlayOptions binds the options, SessionOptionsFor picks the frame step and pacing, and RunPlay
 * sets up the engine, opens the session, adds layers and hooks and then either hands the session
 * to the script player or lets it run by itself. Hooks report back through local flags, which
 * RunPlay turns into the exit status once the run is over.
 */
#include "desktop/play_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <system_error>

#include "content/build_list.h"
#include "desktop/audio_layer.h"
#include "desktop/menu_autopilot.h"
#include "desktop/play_session.h"
#include "desktop/screenshot.h"
#include "desktop/watch_layer.h"
#include "desktop/widget_layer.h"
#include "desktop/window.h"
#include "platform/scene/engine.h"

namespace stunt::desktop {
namespace {

// Screenshot runs step the game by a fixed amount per drawn frame, so that the same command
// gives the same picture on a fast desktop and a slow software renderer.
constexpr float kScreenshotFrameSeconds = 0.1f;
// Drawn before the picture, so that the picture is not the first frame ever drawn.
constexpr double kScreenshotDrawnSeconds = 1.0;

// Returns true while the moment is still ahead and false once a write has been tried, whether or
// not it worked; `written` tells the two apart. The time compared is the engine's, so the picture
// does not depend on how fast frames are drawn.
bool TakeScreenshotWhenDue(const PlaySession& session, const PlayOptions& options, bool& written) {
    if (session.engine().time().timePrecise() < options.screenshot.first) return true;
    const Viewport& v = session.viewport();
    std::string error;
    written =
        WritePng(options.screenshot.second, ReadFramebuffer(v.windowWidth, v.windowHeight), error);
    if (!written) std::fprintf(stderr, "screenshot: %s\n", error.c_str());
    return false;
}

// Takes a whole decimal number from low to high and nothing else. from_chars stops at the first
// character it can't use, so "720px" parses as 720 but fails the check that the end was reached. A
// number too big for an int fails through the error code. `value` is written only on success.
bool ParseSide(std::string_view text, int low, int high, int& value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// What kind of run the window makes.
struct RunKind {
    bool watching = false;    // a recorded run, at its own pace
    bool scripted = false;    // automation commands (a watched run is one too)
    bool screenshot = false;  // a picture at a moment of game time
};

// How the window paces and steps the game for this kind of run.
PlaySessionOptions SessionOptionsFor(const PlayOptions& options, const RunKind& run) {
    PlaySessionOptions session_options;
    session_options.window.width = options.width;
    session_options.window.height = options.height;
    session_options.window.magnify = !options.exact_size;
    session_options.window.fullscreen = options.fullscreen;
    // Watching is tested first because a watched run also counts as scripted and would otherwise
    // lose its pacing. A plain script run has the same step but goes as fast as it can. With both
    // a script and a screenshot, the script's step wins.
    if (run.watching) {
        // The run's frames at the pace they were recorded at, whatever the display's rate.
        session_options.fixedFrameSeconds = kScriptFrameSeconds;
        session_options.paceFrames = true;
        session_options.window.vsync = false;
    } else if (run.scripted) {
        session_options.fixedFrameSeconds = kScriptFrameSeconds;
        session_options.window.vsync = false;
    } else if (run.screenshot) {
        session_options.fixedFrameSeconds = kScreenshotFrameSeconds;
        session_options.window.vsync = false;
        // A picture at 5 s has drawing start at 4 s, about ten steps of 0.1 s earlier. For a
        // picture within the first second the limit is 0, so drawing starts at once.
        session_options.drawFromSeconds =
            std::max(0.0, options.screenshot.first - kScreenshotDrawnSeconds);
    }
    // Comes last so that it overrides the step chosen above: 50 frames per second gives 0.02 s. A
    // screenshot run takes the step but stays unpaced.
    if (options.fps > 0) {
        session_options.fixedFrameSeconds = 1.0f / static_cast<float>(options.fps);
        session_options.paceFrames = !run.screenshot;
        session_options.window.vsync = false;  // the pacing holds the rate, above the display's too
    }
    return session_options;
}

// Only the run's own inputs reach the game: the watch layer takes the player's before the
// widgets see them, and holds the game while paused.
void AddWatchLayers(PlaySession& session) {
    auto watch = std::make_unique<WatchLayer>();
    // Taken before the move, which empties `watch` but leaves the layer at the same address. The
    // hold callback uses this pointer, so the session must keep the layer for as long as it may
    // call it.
    const WatchLayer* held = watch.get();
    session.AddLayer(std::move(watch));
    session.AddLayer(std::make_unique<WidgetLayer>(session.textures()));
    session.AddLayer(std::make_unique<AudioLayer>());
    session.SetHold([held] { return held->paused(); });
}

}  // namespace

bool ParseWindowSize(std::string_view text, int& width, int& height) {
    int w = 0, h = 0;
    const std::size_t x = text.find_first_of("xX");
    // A width alone needs no height check, since the limits match: 320 gives 180 and 7680 gives
    // 4320. The division rounds down, so 1366 gives 768.
    if (x == std::string_view::npos) {
        if (!ParseSide(text, 320, 7680, w)) return false;
        h = w * 9 / 16;
    } else if (!ParseSide(text.substr(0, x), 320, 7680, w) ||
               !ParseSide(text.substr(x + 1), 180, 4320, h)) {
        return false;
    }
    // Both sides are parsed into locals first, so a good width with a bad height, as in "1280x",
    // changes neither output.
    width = w;
    height = h;
    return true;
}

// The parser keeps references into `options`, also in the --size callback, so the object must
// outlive parsing.
void AddPlayOptions(CLI::App& cli, PlayOptions& options) {
    cli.add_flag("--fullscreen", options.fullscreen, "Fill the screen");
    cli.add_flag("--autopilot", options.autopilot,
                 "Walk the menus to --mode/--level/--env and let the autopilot drive");
    cli.add_option("--mode", options.mode, "Mode for the autopilot: 0 stunt, 1 the second mode")
        ->check(CLI::Range(0, 1));
    cli.add_option("--level", options.level, "Level for the autopilot, as the menu numbers it")
        ->check(CLI::Range(1, 20));
    cli.add_option("--env", options.env, "Environment for the autopilot: 0 to 2")
        ->check(CLI::Range(0, 2));
    cli.add_option("--fps", options.fps,
                   "Frames per second: every frame steps the game by exactly 1/N s, N frames a "
                   "second of real time (a screenshot run steps as fast as it can)")
        ->check(CLI::Range(platform::Time::kMinFramesPerSecond, 1000));
    cli.add_option("--screenshot-at", options.screenshot,
                   "After SECONDS of game time save the window as a PNG FILE and exit")
        ->type_name("SECONDS FILE");
    cli.add_option("--script", options.script,
                   "Play the automation commands of FILE in the window (and `screenshot PNG`), "
                   "then exit")
        ->type_name("FILE");
    cli.add_option("--watch", options.watch,
                   "Watch a recorded run (a `stunt bot --record` script) at normal speed from the "
                   "chase camera; Space pauses, Escape closes")
        ->type_name("FILE")
        ->excludes("--script", "--autopilot", "--screenshot-at");
    // The range starts at 0, so the command line can't give the negative default that stands for
    // no seed.
    cli.add_option("--seed", options.seed, "Seed of the ad network's and the game's draws")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{UINT32_MAX}));
    cli.add_option_function<std::string>(
           "--size",
           [&options](const std::string& text) {
               options.exact_size = ParseWindowSize(text, options.width, options.height);
           },
           "Window size in pixels, WIDTHxHEIGHT (a width alone: 16:9), also on a dense screen "
           "(without it the window opens larger there, so the game reads at its usual size)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](const std::string& text) {
                int width = 0, height = 0;
                return ParseWindowSize(text, width, height)
                           ? std::string()
                           : "give WIDTHxHEIGHT from 320x180 to 7680x4320, not " + text;
            },
            ""));
}

int RunPlay(const PlayOptions& options, const ServiceInstaller& install,
            const ScriptPlayer& play_script) {
    const bool screenshot = !options.screenshot.second.empty();
    // Written as a negated range so that NaN, which fails every comparison, is refused too. Status
    // 2 marks a bad argument, apart from 1 for a run that failed.
    if (screenshot && !(options.screenshot.first >= 0 && options.screenshot.first <= 3600)) {
        std::fprintf(stderr, "--screenshot-at: SECONDS must be from 0 to 3600\n");
        return 2;
    }
    std::string error;
    // Before anything is loaded: without a display the game would run on unseen.
    if (!Window::DisplayReachable(error)) {
        std::fprintf(stderr, "stunt play: %s\n", error.c_str());
        return 1;
    }
    platform::Engine engine;
    platform::Engine::SetCurrent(&engine);
    install(engine, options);
    engine.SetBuildList(content::GameBuildList());

    // Without a script player neither --watch nor --script has an effect on the kind of run, and
    // the window runs as usual.
    const bool watching = !options.watch.empty() && play_script;
    const bool scripted = (!options.script.empty() || watching) && play_script;
    const PlaySessionOptions session_options = SessionOptionsFor(
        options, {.watching = watching, .scripted = scripted, .screenshot = screenshot});
    int status = 0;
    {
        // The session lives in this inner block, so it is destroyed before the preferences are
        // flushed and while the engine it was opened on is still current.
        std::unique_ptr<PlaySession> session = PlaySession::Open(engine, session_options, error);
        if (!session) {
            std::fprintf(stderr, "stunt play: %s\n", error.c_str());
            // The engine is a local, so the current pointer must be cleared on this early way out
            // as well as at the end.
            platform::Engine::SetCurrent(nullptr);
            return 1;
        }
        if (watching) {
            AddWatchLayers(*session);
        } else {
            session->AddStandardLayers();
        }
        engine.LoadSceneImmediately(0);
        auto pilot = std::make_shared<MenuAutopilot>(
            AutopilotRoute{options.mode, options.level, options.env});
        bool pilot_failed = false;
        if (options.autopilot) {
            session->AddFrameHook([pilot, &pilot_failed](platform::Engine& e) {
                // The flag outlives the hook's call, so a route the autopilot could not follow
                // still shows in the exit status.
                pilot_failed = !pilot->Step(e);
                return !pilot_failed;
            });
        }
        bool written = false;
        if (screenshot) {
            session->AddDrawnHook([&options, &written](const PlaySession& s) {
                return TakeScreenshotWhenDue(s, options, written);
            });
        }
        if (scripted) {
            if (!play_script(*session, watching ? options.watch : options.script)) status = 1;
        } else {
            session->Run();
        }
        // A run that ended before the screenshot moment never tried to write, and counts as failed
        // just like a write error.
        if (pilot_failed || (screenshot && !written)) status = 1;
    }
    engine.preferences().Flush();
    platform::Engine::SetCurrent(nullptr);
    return status;
}

}  // namespace stunt::desktop
