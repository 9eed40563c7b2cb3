// A fresh install played from the consent screen to the first completed level of each mode,
// through the built program as a player taps it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "e2e/player_script.h"

namespace stunt::testing {
namespace {

using nlohmann::json;

// The clock's minutes and seconds, as the complete screen shows the time taken.
std::string Clock(double seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(std::fmod(seconds, 60)));
    return text;
}

struct StoredKey {
    const char* name;
    int value;
};

// What the first completed level leaves in the store of a fresh install.
constexpr StoredKey kAfterFirstLevel[] = {
    {"Level", 1},              // the second stunt level opens
    {"Stars 10", 3},           // the first stunt level's index is 10
    {"Stars 11", 0},           // nothing for the level not played yet
    {"Cash", 1000},            // the first day's 500 and the level's 500
    {"Mode2Availability", 0},  // the second mode opens after the tenth level
    {"CurrentMode", 0},
    {"CurrentEnv", 0},
    {"CurrentVehicle", 0},
    {"Bus 0", 1},
    {"Bus 2", 1},  // owned from the start, as vehicle 0
    {"Bus 1", 0},
    {"UserConsent", 1},
    {"NoAdsAllow", 0},
};

TEST(FreshInstall, PlaysFromConsentToTheFirstCompletedLevel) {
    PlayerScript script;
    FreshStartToMainMenu(script);
    script.Ask("daily cash", "pref get Cash");
    MainMenuToVehicleSelection(script);
    VehicleSelectionToLevelRun(script, 0);
    script.Ask("menu events", "events")
        .Ask("level at start", "static DataStorage.current_level")
        .Ask("unlocked at start", "pref get Level");
    DriveToFinish(script);
    script.Ask("level events", "events");
    for (const StoredKey& key : kAfterFirstLevel)
        script.Ask(key.name, "pref get " + std::string(key.name));
    script.Ask("reward text", "get CashText")
        .Ask("balance text", "get TotalCash")
        .Ask("time taken", "get LCTimeText")
        .Ask("limit", "static TimeSystem.TotalTime")
        .Ask("remaining", "static TimeSystem.time")
        .Note("the reward counts up, then the double reward is offered; the player declines")
        .Do("until Canvas/LevelCompleteScreen/DoubleReward active 10")
        .Do("tap DoubleReward/DoubleNoThanks")
        .Ask("declined ad", "ads state")
        .Do("ads close")
        .Do("until Canvas/LevelCompleteScreen/Buttons active 5")
        .Ask("cash declined", "pref get Cash")
        .Do("tap Buttons/Next");
    EnterScreen(script, "Canvas/levels");
    script.Ask("next level", "static DataStorage.current_level");

    PlayerRun run(script, "e2e_first_level");
    ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());

    EXPECT_EQ(run["daily cash"]["int"], 500);  // the first day's reward
    EXPECT_TRUE(HoldsInOrder(run["menu events"]["events"],
                             {"ModeS_StntMode_Next_Btn", "EnvSel_city_Next_Btn", "VS_MS_Next_VID_0",
                              "LS_Next_StntMode_LNo_1", "GP_LvlSt_StntMod_LNo_1"}))
        << run["menu events"];
    EXPECT_EQ(run["level at start"]["value"], 10);
    EXPECT_FALSE(run["unlocked at start"]["exists"].get<bool>());

    EXPECT_TRUE(HoldsInOrder(run["level events"]["events"], {"GP_LvlComp_StntMod_LNo_1"}))
        << run["level events"];
    for (const StoredKey& key : kAfterFirstLevel)
        EXPECT_EQ(run[key.name]["int"], key.value) << key.name;
    EXPECT_EQ(run["reward text"]["text"], "500$");
    EXPECT_EQ(run["balance text"]["text"], "1000$");
    const double taken =
        run["limit"]["value"].get<double>() - run["remaining"]["value"].get<double>();
    EXPECT_GT(taken, 10);
    EXPECT_EQ(run["time taken"]["text"], Clock(taken));

    // Declining shows the complete screen's interstitial and pays nothing more.
    EXPECT_EQ(run["declined ad"]["fullScreen"]["kind"], "interstitial");
    EXPECT_EQ(run["declined ad"]["fullScreen"]["placement"], 5);
    EXPECT_EQ(run["cash declined"]["int"], 1000);
    EXPECT_EQ(run["next level"]["value"], 11);
}

TEST(FreshInstall, TheOpenedSecondModeGoesFromTheVehicleToItsFirstParkingLevel) {
    PlayerScript script;
    FreshStartToMainMenu(script);
    script.Note("as if the tenth stunt level had been completed")
        .Do("pref set Mode2Availability int 1")
        .Do("tap Canvas/MainMenuPanal/PlayButton");
    EnterScreen(script, "Canvas/ModePanel");
    script.Ask("lock", "get ModeButtons 1/StairsLock").Do("tap Canvas/ModePanel/ModeButtons 1");
    EnterScreen(script, "Canvas/EnvPanel");
    script.Do("tap Canvas/EnvPanel/NextBtn");
    EnterScreen(script, "Canvas/VehiclePanel");
    script.Note("the second mode skips the level selection")
        .Do("tap Canvas/VehiclePanel/next_btn")
        .Do("until Canvas/GamePlayScreen active 10")
        .Ask("scene", "scene")
        .Ask("level", "static DataStorage.current_level");
    DriveToFinish(script);
    script.Ask("events", "events")
        .Ask("unlocked", "pref get Level2")
        .Ask("stars", "pref get Stars 0")
        .Ask("stunt unlocked", "pref get Level")
        .Ask("cash", "pref get Cash");

    PlayerRun run(script, "e2e_first_parking_level");
    ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());
    EXPECT_EQ(run["lock"]["activeInHierarchy"], false);
    EXPECT_EQ(run["scene"]["scene"], "GamePlay");
    EXPECT_EQ(run["level"]["value"], 0);  // the first parking level
    EXPECT_TRUE(HoldsInOrder(
        run["events"]["events"],
        {"ModeS_DragMode_Next_Btn", "GP_LvlSt_DragMod_LNo_1", "GP_LvlComp_DragMod_LNo_1"}))
        << run["events"];
    EXPECT_EQ(run["unlocked"]["int"], 1);
    EXPECT_EQ(run["stars"]["int"], 3);
    EXPECT_FALSE(run["stunt unlocked"]["exists"].get<bool>());
    EXPECT_EQ(run["cash"]["int"], 900);  // the daily 500 and the parking level's 400
}

}  // namespace
}  // namespace stunt::testing
