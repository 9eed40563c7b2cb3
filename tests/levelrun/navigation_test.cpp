/*
 * Checks the ways out of a run: pausing and resuming, restarting, going home, moving to the next
 * level, and the rating and more-apps pages. The buttons are pressed by calling the controller's
 * methods, and the results are read from the time scale, the running clock, the screens, the
 * loaded scene, the recorded ads and the opened pages. Pausing freezes the world by setting the
 * time scale to 0, so the resume countdown has to run on real time, and each way out must restore
 * the scale or the next scene would stand still. Ads are requested only after the plugin flag is
 * set.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/plugins_initialization.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "levelrun/vehicle_controller.h"
#include "support/level_complete_fixture.h"

namespace stunt::game {
namespace {

using testing::AdsDouble;
using testing::GameplayFixture;
using testing::LevelCompleteFixture;
using Op = AdsDouble::Op;

float TimeScale(LevelCompleteFixture& s) {
    return s.engine().time().timeScale();
}

// A run under way for a second.
class Paused : public ::testing::Test {
  protected:
    void SetUp() override {
        s.game.StartRun();
        s.game.StepSeconds(1);
    }
    UIObj& ui() { return s.game.ui(); }

    LevelCompleteFixture s;
};

// The remaining time is noted before the pause and must be the same when the run goes on, whatever
// passes in between: the 0.2 s before the freeze, 5 s frozen and the whole countdown.
TEST_F(Paused, PauseAndResumeLeaveTheRemainingTimeWhereItWas) {
    const float left = TimeSystem::time;
    s.main().PauseButton();
    EXPECT_FALSE(TimeSystem::check);
    EXPECT_TRUE(DataStorage::IsPause);
    EXPECT_FALSE(ui().GamePlayScreen->activeSelf());
    EXPECT_TRUE(ui().PauseScreen->activeSelf());
    EXPECT_EQ(s.game.vehicle()->engineSoundVolume, 0);  // silent at once

    // The world moves on for 0.2 s with the clock already stopped.
    s.game.StepSeconds(0.15f);
    EXPECT_EQ(TimeScale(s), 1);
    // Adds up to 0.25 s since the pause, just beyond the 0.2 s after which the world freezes.
    s.game.StepSeconds(0.1f);
    EXPECT_EQ(TimeScale(s), 0);
    s.game.StepSeconds(5);

    s.main().ResumeButton(false);
    EXPECT_TRUE(ui().GamePlayScreen->activeSelf());
    EXPECT_FALSE(ui().PauseScreen->activeSelf());
    EXPECT_TRUE(ui().ResumeCount->activeSelf());
    EXPECT_EQ(s.ads().Count(Op::ShowInterstitial), 0);
    // The countdown runs on real time while the world stays frozen.
    s.game.StepSeconds(LevelCompleteFixture::kResumeSeconds - 0.1f);
    EXPECT_EQ(TimeScale(s), 0);
    EXPECT_TRUE(DataStorage::IsPause);
    EXPECT_FALSE(TimeSystem::check);
    // Step frame by frame and stop on the one that unfreezes the game. Stepping further would let
    // the clock run and break the exact comparison with the noted time; 20 frames bound the wait
    // if it does not unfreeze.
    for (int i = 0; i < 20 && TimeScale(s) == 0; ++i)
        s.game.Step();
    EXPECT_EQ(TimeScale(s), 1);
    EXPECT_FALSE(DataStorage::IsPause);
    EXPECT_TRUE(TimeSystem::check);
    EXPECT_FALSE(ui().ResumeCount->activeSelf());
    EXPECT_EQ(s.game.vehicle()->engineSoundVolume, DataStorage::SoundVolume());
    EXPECT_EQ(TimeSystem::time, left);

    s.game.StepSeconds(1);  // and the clock runs again
    EXPECT_LT(TimeSystem::time, left - 0.9f);
}

// A pause has to cancel the countdown already under way. With 1 s of it left, the old countdown
// would otherwise end within the 5 s waited here and unfreeze the game behind the pause screen.
TEST_F(Paused, PausingDuringTheResumeCountdownStaysPaused) {
    s.main().PauseButton();
    s.game.StepSeconds(0.3f);
    s.main().ResumeButton(false);
    s.game.StepSeconds(LevelCompleteFixture::kResumeSeconds - 1);
    s.main().PauseButton();  // the HUD's pause button is back during the countdown
    s.game.StepSeconds(5);
    EXPECT_EQ(TimeScale(s), 0);
    EXPECT_TRUE(DataStorage::IsPause);
    EXPECT_TRUE(ui().PauseScreen->activeSelf());
    // A new resume counts down in full.
    s.main().ResumeButton(false);
    // Only the full countdown counts, so 0.1 s before its end the game is still frozen, and 0.1 s
    // after it the game runs.
    s.game.StepSeconds(LevelCompleteFixture::kResumeSeconds - 0.1f);
    EXPECT_EQ(TimeScale(s), 0);
    s.game.StepSeconds(0.2f);
    EXPECT_EQ(TimeScale(s), 1);
}

// The first press finds the plugin not initialized: it logs that and shows no ad. After the flag
// is set, the same call shows one. Counting once without and once with the placement proves that
// the single ad shown was for placement 4.
TEST_F(Paused, ResumingWithTheAdFlagShowsPlacementFourThroughTheGate) {
    s.main().PauseButton();
    s.main().ResumeButton(true);
    EXPECT_EQ(s.ads().Count(Op::ShowInterstitial), 0);
    EXPECT_TRUE(s.engine().log().Contains("Plugin not initilized..."));

    PluginsInitialization::isPluginInitialized = true;
    s.main().ResumeButton(true);
    EXPECT_EQ(s.ads().Count(Op::ShowInterstitial), 1);
    EXPECT_EQ(s.ads().Count(Op::ShowInterstitial, 4), 1);
}

// A full-screen ad over a level holds it as a pause does: the level's time does not run and the
// vehicle does not move on its own; both go on when the ad closes. The resume countdown under
// the pause menu's ad holds too, so the player sees it when the ad is gone.
TEST_F(Paused, AFullScreenAdHoldsTheLevelAndTheResumeCountdownUntilItCloses) {
    bool covered = false;
    // The lambda reads covered by reference, so changing the variable opens or closes the ad for
    // the steps that follow.
    s.engine().SetCoveredWhile([&] { return covered; });
    auto& body = *s.game.vehicle()->rigid();
    // The vehicle needs a speed of its own, or standing still under the ad would prove nothing.
    body.SetVelocity({0, 0, 10});
    covered = true;
    const float left = TimeSystem::time;
    const platform::Vec3 at = s.game.player().transform().position();
    s.game.StepSeconds(3);
    EXPECT_EQ(TimeSystem::time, left);
    EXPECT_EQ(s.game.player().transform().position(), at);
    covered = false;
    s.game.StepSeconds(1);
    EXPECT_NEAR(TimeSystem::time, left - 1, 0.02f);
    // At 10 units per second a free second would cover about 10; asking for more than 2 leaves
    // room for whatever slows the vehicle.
    EXPECT_GT(platform::Distance(s.game.player().transform().position(), at), 2);

    s.main().PauseButton();
    // Lets the pause reach its freeze at 0.2 s before the game is resumed.
    s.game.StepSeconds(0.5f);
    s.main().ResumeButton(true);
    covered = true;
    // Longer than the 3 s countdown, which would be over by now if it ran under the ad.
    s.game.StepSeconds(5);
    EXPECT_TRUE(ui().ResumeCount->activeSelf());
    covered = false;
    s.game.StepSeconds(2.5f);
    EXPECT_TRUE(ui().ResumeCount->activeSelf());  // the countdown's 3 s start once the ad is gone
    // Makes 3.5 s since the ad closed, so the 3 s countdown is over and the clock runs.
    s.game.StepSeconds(1);
    EXPECT_FALSE(ui().ResumeCount->activeSelf());
    EXPECT_TRUE(TimeSystem::check);
}

// Restart and home from a frozen game: the next scene runs.
TEST_F(Paused, EveryWayOutResetsTheTimeScaleAndLoadsItsScene) {
    struct Case {
        void (*press)(MainScript&);
        const char* scene;
        int homeAds;
    };
    const Case cases[] = {
        {[](MainScript& m) { m.RestartButton(true); }, "GamePlay", 0},
        {[](MainScript& m) { m.HomeButton(false); }, "MainMenu", 0},
        {[](MainScript& m) { m.HomeButton(true); }, "MainMenu", 1},
        {[](MainScript& m) { m.ModeSelection(); }, "ModeSelection", 0},
    };
    for (const Case& c : cases) {
        // Each row needs its own game, because the press loads another scene and ends the run.
        LevelCompleteFixture run;
        PluginsInitialization::isPluginInitialized = true;
        run.game.StartRun();
        run.main().PauseButton();
        run.game.StepSeconds(0.3f);
        // Make sure the game is really frozen before the press, or a time scale of 1 after it
        // would mean nothing.
        ASSERT_EQ(TimeScale(run), 0);
        c.press(run.main());
        // Checked before any step: the scale is restored by the press itself, not by the scene
        // that loads.
        EXPECT_EQ(TimeScale(run), 1) << c.scene;
        run.game.Step();
        EXPECT_EQ(run.sceneName(), c.scene);
        ASSERT_NE(run.engine().Find(c.scene), nullptr);
        // The scene's name alone would not show that it runs, so its clock must also advance over
        // a frame.
        const float before = run.engine().time().time();
        run.game.Step();
        EXPECT_GT(run.engine().time().time(), before) << c.scene;
        EXPECT_EQ(run.ads().Count(Op::ShowInterstitial, 3), c.homeAds) << c.scene;
        // Together with the count for placement 3, this shows that no other placement was
        // requested on the way out.
        EXPECT_EQ(run.ads().Count(Op::ShowInterstitial), c.homeAds) << c.scene;
    }
}

TEST(Navigation, NextLevelGoesToTheEnvironmentsAfterLevelsSixAndNine) {
    struct Case {
        int mode, level;
        const char* scene;
        int next;
    };
    // The level index goes up by one in every row, also past level 29 to 30. The two mode 1 rows
    // lead to EnvSelection and the two mode 0 rows to Selection.
    for (const Case& c : {Case{1, 6, "EnvSelection", 7}, Case{1, 9, "EnvSelection", 10},
                          Case{0, 12, "Selection", 13}, Case{0, 29, "Selection", 30}}) {
        GameplayFixture::Options options;
        options.mode = c.mode;
        options.level = c.level;
        LevelCompleteFixture s(options);
        s.main().NextLevelButton();
        s.game.Step();
        EXPECT_EQ(s.sceneName(), c.scene) << c.level;
        EXPECT_EQ(DataStorage::current_level, c.next);
    }
}

// Without the plugin flag the ad service must not be called at all, so the count is 0 before it is
// set and 1 after.
TEST(Navigation, TheBannerIsHiddenOnTheWayOutOnlyOnceTheServiceHasStarted) {
    for (bool started : {false, true}) {
        LevelCompleteFixture s;
        PluginsInitialization::isPluginInitialized = started;
        s.main().NextLevelButton();
        EXPECT_EQ(s.ads().Count(Op::HideBanner), started ? 1 : 0);
    }
}

TEST(Navigation, TheRatingAndMoreAppsPagesComeFromTheAdService) {
    LevelCompleteFixture s;
    s.main().MoreAppsButton();
    s.main().RateUsButton();
    // Take also empties the record, so the check after the cleared address sees just the last
    // press.
    EXPECT_EQ(s.game.f.opened().Take(),
              (std::vector<std::string>{s.ads().more_apps_url, s.ads().rate_us_url}));
    s.ads().rate_us_url.clear();  // not configured: nothing to open
    s.main().RateUsButton();
    EXPECT_TRUE(s.game.f.opened().opened().empty());
}

TEST(Navigation, ClosingTheRatingWhileDrivingOnlyHidesThePopup) {
    LevelCompleteFixture s;
    s.game.StartRun();
    s.game.ui().RateUsScreen->SetActive(true);
    s.main().RateUsClose();
    // The popup closes after a short delay: still shown at 0.08 s, gone at 0.13 s. With no
    // completed level behind it, closing must not bring up the result screen or send its event.
    s.game.StepSeconds(0.08f);
    EXPECT_TRUE(s.game.ui().RateUsScreen->activeSelf());
    s.game.StepSeconds(0.05f);
    EXPECT_FALSE(s.game.ui().RateUsScreen->activeSelf());
    EXPECT_FALSE(s.game.ui().LevelCompleteScreen->activeSelf());
    EXPECT_FALSE(s.game.Sent("GP_LvlComp_StntMod_LNo_1"));
    EXPECT_TRUE(s.game.f.opened().opened().empty());
}

TEST(Navigation, RatingAfterCompletionShowsTheResultAgain) {
    LevelCompleteFixture s;
    s.game.StartRun();
    s.Complete();
    s.game.ui().RateUsScreen->SetActive(true);
    // Clears the events of the run and its completion, so that the list read later holds just the
    // one sent again by the rating button.
    s.game.f.analytics().TakeEvents();
    s.main().RateUsButton();
    EXPECT_EQ(s.game.f.opened().opened(), std::vector<std::string>{s.ads().rate_us_url});
    s.game.Step();
    EXPECT_EQ(s.game.f.analytics().TakeEvents(),
              std::vector<std::string>{"GP_LvlComp_StntMod_LNo_1"});
    EXPECT_TRUE(s.game.ui().LevelCompleteScreen->activeSelf());
    s.game.StepSeconds(0.1f);
    EXPECT_FALSE(s.game.ui().RateUsScreen->activeSelf());
}

}  // namespace
}  // namespace stunt::game
