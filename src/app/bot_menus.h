#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace stunt::platform {
class Engine;
}

namespace stunt::app {

class BotScript;

// A level as the level selection numbers it: mode 0 or 1, level from 1.
struct BotLevel {
    int mode = 0;
    int level = 1;
    bool operator==(const BotLevel&) const = default;
};

// What the bot picks on the way in.
struct BotChoices {
    int env = 0;
    int vehicle = 0;
    // A locked environment or a vehicle that cash cannot buy yet: the city and vehicle 0 stand in
    // (for a campaign, which opens them as it goes) rather than stopping the run.
    bool stand_in = false;
    double start_late = 0;  // seconds of the running clock at the start line before driving off
};

// The run cannot go on: a locked mode, environment or level, a vehicle too dear, a screen that
// does not answer. The message says which, for the player.
struct BotStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Taps through the menus from whatever screen shows to the gameplay scene of a level, the way a
// player would: consent, the daily reward, play, mode, environment, vehicle (bought when
// needed), level. Each tap runs through the automation's `tap`, so it lands in the record.
class MenuWalker {
  public:
    MenuWalker(platform::Engine& engine, BotScript& script, BotChoices choices)
        : engine_(engine), script_(script), choices_(choices) {}

    // Returns with the gameplay scene loaded and started; throws BotStop.
    void Reach(const BotLevel& target);
    // Taps the button at `path` (which must be pressable) and runs one frame.
    void Tap(std::string_view path);
    bool Pressable(std::string_view path);
    bool Shown(std::string_view path);
    // Whether the asked environment or vehicle has become usable while a stand-in is in use:
    // then the bot goes round by the menus to take it.
    bool ChoiceOpened() const;

  private:
    // One action on the current screen; true once in the gameplay scene.
    bool Step(const BotLevel& target);
    void Boot();
    void MainMenu();
    void ModeScreen(const BotLevel& target);
    void EnvScreen(const BotLevel& target);
    void VehicleScreen(const BotLevel& target);
    void LevelScreen(const BotLevel& target);
    int Environment() const;
    void Wait();

    platform::Engine& engine_;
    BotScript& script_;
    BotChoices choices_;
    int seen_scene_ = -1;
    int vehicle_price_ = 0;  // of the asked vehicle, as the vehicle selection showed it
};

// The level selection's cell of a level, and the game's level index.
int LevelCell(const BotLevel& level);
int LevelIndex(const BotLevel& level);
// The level that the game's static choice names (its mode from the stored mode).
BotLevel RunningLevel();
// Whether the profile has opened the level.
bool LevelOpen(const BotLevel& level);

}  // namespace stunt::app
