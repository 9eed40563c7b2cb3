#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/bot_driver.h"
#include "app/bot_menus.h"

namespace stunt::platform {
class Engine;
}

namespace stunt::app {

class BotScript;

// One level the bot played.
struct BotLine {
    BotLevel level;
    int env = 0;
    int vehicle = 0;
    LevelOutcome outcome;
    int cash = 0;       // after the level
    bool asked = true;  // false for a level the game opened on the way to the one asked for
};

// Plays a list of levels on one profile: in through the menus, each level driven to its end,
// out through the level-complete screen towards the next. The game may open a level that was
// not asked for (the second mode's vehicle selection leads straight to the gameplay scene, at
// the last level played); the bot plays that one too, and goes on from its complete screen.
class Bot {
  public:
    using Report = std::function<void(const BotLine&)>;
    Bot(platform::Engine& engine, BotScript& script, BotChoices choices, Report report)
        : engine_(engine),
          script_(script),
          menus_(engine, script, choices),
          start_late_(choices.start_late),
          report_(std::move(report)) {}

    // Empty when every level was completed; else what stopped the run.
    std::string Play(const std::vector<BotLevel>& plan);

  private:
    // From the level-complete screen towards `next`.
    void LeaveComplete(const BotLevel& next);
    BotLine PlayRunning(const BotLevel& asked);

    platform::Engine& engine_;
    BotScript& script_;
    MenuWalker menus_;
    double start_late_;
    Report report_;
};

}  // namespace stunt::app
