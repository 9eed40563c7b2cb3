#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace stunt::platform {
class Engine;
}

namespace stunt::app {

class BotScript;

// How one level's run ended, as the bot saw it.
struct LevelOutcome {
    bool complete = false;
    std::string failure;     // why not: "time up", "wrecked", "fell", or the bot's own reason
    float seconds_used = 0;  // of the level clock
    int respawns = 0;
};

// Drives the loaded gameplay scene's vehicle along its level's route until the level is
// complete or failed. The route's autopilot decides once per frame, before the frame runs, and
// its inputs reach the vehicle as `drive` commands: the inputs then change only where a
// recorded script can change them too, and a replay of the record drives the same.
// Second-chance offers are declined: the bot plays a level straight, or fails it.
class LevelDriver {
  public:
    // What a caller may watch or change in the run: `started` once the countdown has ended and
    // the autopilot is set off (a respawn may move the vehicle then), `frame` before each
    // frame's decision.
    struct Hooks {
        std::function<void()> started;
        std::function<void()> frame;
    };

    // `start_late`: seconds of the running clock to wait at the start line before driving off.
    LevelDriver(platform::Engine& engine, BotScript& script, Hooks hooks = {},
                double start_late = 0)
        : engine_(engine), script_(script), hooks_(std::move(hooks)), start_late_(start_late) {}
    LevelOutcome Run();

  private:
    bool WaitForStart();
    // Nothing while the run goes on; else how it ended: empty when complete, else why not.
    std::optional<std::string> Ended();
    void CheckpointReached();

    platform::Engine& engine_;
    BotScript& script_;
    Hooks hooks_;
    double start_late_;
};

}  // namespace stunt::app
