// Pausing the first stunt level and resuming it through the countdown.
#include <gtest/gtest.h>

#include "e2e/player_script.h"

namespace stunt::testing {
namespace {

TEST(Pause, HoldsTheRemainingTimeUntilTheResumeCountdownEnds) {
    PlayerScript script;
    FreshInstallToFirstLevel(script);
    script.Do("drive 1 0 0 0")
        .Do("seconds 2")
        .Ask("before", "static TimeSystem.time")
        .Do("tap Canvas/GamePlayScreen/PauseButton")
        .Ask("paused flag", "static DataStorage.IsPause")
        .Ask("pause screen", "get PauseScreen")
        .Ask("hud", "get GamePlayScreen")
        .Note("the world runs on for 0.2 s, then the time scale drops to 0")
        .Do("seconds 0.1")
        .Ask("scale soon", "scene")
        .Do("seconds 5")
        .Ask("scale later", "scene")
        .Ask("paused", "static TimeSystem.time")
        .Ask("paused at", "get Vehicle 0")
        .Do("seconds 1")
        .Ask("still at", "get Vehicle 0")
        .Do("tap PauseScreen/ResumeButton")
        .Ask("resume ad", "ads state")
        .Ask("countdown", "get ResumeCount")
        .Note("the ad covers the game: the countdown waits for it, then runs in real time")
        .Do("seconds 4")
        .Ask("under the ad", "get ResumeCount")
        .Ask("held", "static TimeSystem.time")
        .Do("until ResumeCount inactive 10")
        .Ask("ad over", "ads state")
        .Ask("resumed", "static TimeSystem.time")
        .Ask("resumed flag", "static DataStorage.IsPause")
        .Ask("scale resumed", "scene")
        .Do("seconds 1")
        .Ask("running", "static TimeSystem.time");

    PlayerRun run(script, "e2e_pause");
    ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());
    const double before = run["before"]["value"].get<double>();
    EXPECT_LT(before, 119);
    EXPECT_EQ(run["paused flag"]["value"], true);
    EXPECT_EQ(run["pause screen"]["activeInHierarchy"], true);
    EXPECT_EQ(run["hud"]["activeInHierarchy"], false);
    EXPECT_EQ(run["scale soon"]["timeScale"], 1);
    EXPECT_EQ(run["scale later"]["timeScale"], 0);
    EXPECT_EQ(run["paused"]["value"].get<double>(), before);
    EXPECT_EQ(run["still at"]["position"], run["paused at"]["position"]);

    // The resume button of the pause menu shows an interstitial during the countdown.
    EXPECT_EQ(run["resume ad"]["fullScreen"]["kind"], "interstitial");
    EXPECT_EQ(run["resume ad"]["fullScreen"]["placement"], 4);
    EXPECT_EQ(run["countdown"]["activeInHierarchy"], true);
    // Under the 5 s ad the game holds, its resume countdown too: the level's clock does not
    // run behind the ad, and the player sees the whole countdown once it is gone.
    EXPECT_EQ(run["under the ad"]["activeInHierarchy"], true);
    EXPECT_EQ(run["held"]["value"].get<double>(), before);
    EXPECT_TRUE(run["ad over"]["fullScreen"].is_null());

    EXPECT_EQ(run["resumed"]["value"].get<double>(), before);
    EXPECT_EQ(run["resumed flag"]["value"], false);
    EXPECT_EQ(run["scale resumed"]["timeScale"], 1);
    EXPECT_NEAR(run["running"]["value"].get<double>(), before - 1, 0.05);
}

}  // namespace
}  // namespace stunt::testing
