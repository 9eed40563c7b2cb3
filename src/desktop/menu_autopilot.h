#pragma once

#include <string>

namespace stunt::platform {
class Engine;
}

namespace stunt::desktop {

// Where the menu autopilot goes: the mode (0 stunt, 1 the second mode), the level as the level
// selection numbers it (from 1; the second mode goes straight from the vehicle to its next
// level) and the environment (0 to 2).
struct AutopilotRoute {
    int mode = 0;
    int level = 1;
    int env = 0;
};

// Walks the menus the way a player would, tapping one button at a time (consent, the daily
// reward, play, mode, environment, vehicle, level), then hands the vehicle to its autopilot when
// the run starts. Locked choices are reported, not forced.
class MenuAutopilot {
  public:
    explicit MenuAutopilot(AutopilotRoute route) : route_(route) {}

    // After each engine frame. False (with a log line) when the route cannot go on.
    bool Step(platform::Engine& engine);
    bool driving() const { return driving_; }

  private:
    bool Tap(platform::Engine& engine, const std::string& name);
    std::string NextButton(platform::Engine& engine, int scene);
    bool StartDriving(platform::Engine& engine);

    AutopilotRoute route_;
    int scene_ = -1;
    double entered_at_ = 0;
    double next_tap_ = 0;
    double tapped_at_ = -1;  // when the tap that should lead on was made; below 0: none yet
    std::string tapped_;
    bool mode_tapped_ = false;
    bool driving_ = false;
};

}  // namespace stunt::desktop
