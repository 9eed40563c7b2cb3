// Leaving the last stunt level while the vehicle rides its moving ramp: Home, Restart and quit,
// one by one and at the same moment, end the run cleanly with the next scene in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/player_script.h"

namespace stunt::testing {
namespace {

// The carrier of stunt level 20 (level index 29) takes the vehicle as its child while it rides.
constexpr const char* kRiding = "Level 29/movingRamp 17/Vehicle 0";

struct Way {
    const char* name;
    std::vector<std::string> taps;  // from the moment the vehicle rides; then the run ends
    const char* scene;              // the scene shown afterwards; empty: the run ends there
};

TEST(MovingRampExit, HomeRestartOrQuitWhileRidingEndTheRunCleanly) {
    const std::string pause = "tap Canvas/GamePlayScreen/PauseButton";
    const Way ways[] = {
        {"home",
         {pause, "frames 1", "tap PauseScreen/HomeButton", "until Canvas/MainMenuPanal active 10"},
         "MainMenu"},
        {"home and quit at once", {pause, "frames 1", "tap PauseScreen/HomeButton"}, ""},
        {"restart", {pause, "frames 1", "tap PauseScreen/RestartButton", "frames 2"}, "GamePlay"},
        {"quit while riding", {}, ""},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PlayerScript script;
        FreshStartToMainMenu(script);
        script.Note("stunt level 20 is open").Do("pref set Level int 19");
        MainMenuToVehicleSelection(script);
        VehicleSelectionToLevelRun(script, 19);
        script.Do("autopilot on").Do(std::string("until ") + kRiding + " active 120");
        for (const std::string& line : way.taps)
            script.Do(line);
        script.Ask("scene", "scene").Ask("level", "pref get Level").Do("quit");

        PlayerRun run(script, std::string("e2e_moving_ramp_exit_") + std::to_string(&way - ways));
        ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());
        if (*way.scene) {
            EXPECT_EQ(run["scene"]["scene"], way.scene);
        }
        EXPECT_EQ(run["level"]["int"], 19) << "the profile keeps what was written before";
    }
}

}  // namespace
}  // namespace stunt::testing
