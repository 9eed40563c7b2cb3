/*
 * Drives the screen after a completed level, from the result panel through an optional double
 * reward to the buttons that leave. Most tests start a run, complete it and call OpenDoubleReward,
 * which either offers a video or goes straight to the buttons, depending on whether a video is
 * ready at placement 5. A button then loads a scene or first brings up the rating popup. Ad state
 * and DataStorage are static, so tests set the values they depend on.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/plugins_initialization.h"
#include "core/data_storage.h"
#include "levelrun/level_complete_ui.h"
#include "presentation/copy_active.h"
#include "support/level_complete_fixture.h"

namespace stunt::game {
namespace {

using testing::AdsDouble;
using testing::GameplayFixture;
using testing::LevelCompleteFixture;
using Op = AdsDouble::Op;

GameplayFixture::Options Level(int mode, int level) {
    GameplayFixture::Options options;
    options.mode = mode;
    options.level = level;
    return options;
}

// A completed level with its result panel up.
class CompleteScreen : public ::testing::Test {
  protected:
    // The run must be started before it can be completed. Tests of this class therefore begin with
    // the result already shown, and those that need other settings before the start build the
    // fixture themselves.
    explicit CompleteScreen(GameplayFixture::Options options = {}) : s(options) {
        s.game.StartRun();
        s.Complete();
    }
    LevelCompleteFixture s;
};

TEST_F(CompleteScreen, TheResultPanelComesFirst) {
    EXPECT_TRUE(s.completeScreen().activeSelf());
    EXPECT_FALSE(s.buttons().activeSelf());
    EXPECT_FALSE(s.rateUsScreen().activeSelf());
    EXPECT_FALSE(s.doubleReward().activeSelf());
}

TEST(LevelCompleteScreen, WithoutAReadyVideoTheButtonsFollowAtOnceWithAnInterstitial) {
    // The buttons must come even when the ads have not been started; only the interstitial is then
    // left out.
    for (bool started : {false, true}) {
        LevelCompleteFixture s;
        PluginsInitialization::isPluginInitialized = started;
        s.game.StartRun();
        s.Complete();
        s.ads().SetRewardedAvailable(3, true);  // another placement's video is no offer
        s.screen().OpenDoubleReward();
        EXPECT_TRUE(s.completeScreen().activeSelf());
        EXPECT_TRUE(s.buttons().activeSelf());
        EXPECT_FALSE(s.doubleReward().activeSelf());
        // The count for placement 5 and the count over all placements must agree, so no second
        // interstitial may be shown anywhere else.
        EXPECT_EQ(s.ads().Count(Op::ShowInterstitial, 5), started ? 1 : 0);
        EXPECT_EQ(s.ads().Count(Op::ShowInterstitial), started ? 1 : 0);
    }
}

TEST_F(CompleteScreen, AReadyVideoOffersTheDoubleRewardASecondLater) {
    PluginsInitialization::isPluginInitialized = true;
    s.ads().SetRewardedAvailable(5, true);
    const int cash = DataStorage::Cash();
    s.screen().OpenDoubleReward();
    // 0.95 s and then 0.1 s more bracket the one second delay: nothing has changed before it, and
    // at 1.05 s the offer has replaced the result panel.
    s.game.StepSeconds(0.95f);
    EXPECT_TRUE(s.completeScreen().activeSelf());
    EXPECT_FALSE(s.doubleReward().activeSelf());
    s.game.StepSeconds(0.1f);
    EXPECT_FALSE(s.completeScreen().activeSelf());
    EXPECT_TRUE(s.doubleReward().activeSelf());
    EXPECT_FALSE(s.buttons().activeSelf());

    s.game.WatchVideo(s.doubleReward());
    EXPECT_EQ(DataStorage::Cash(), cash + 500);  // the reward once more
    EXPECT_TRUE(s.completeScreen().activeSelf());
    EXPECT_FALSE(s.doubleReward().activeSelf());
    EXPECT_TRUE(s.buttons().activeSelf());
    // A player who has watched the video is spared the interstitial; the next test shows that
    // declining brings it.
    EXPECT_EQ(s.ads().Count(Op::ShowInterstitial), 0);
}

TEST_F(CompleteScreen, DecliningTheDoubleRewardShowsTheInterstitialAndTheButtons) {
    PluginsInitialization::isPluginInitialized = true;
    s.ads().SetRewardedAvailable(5, true);
    const int cash = DataStorage::Cash();
    s.screen().OpenDoubleReward();
    // 1.1 s is past the delay of one second, so the offer is up before its button is pressed.
    s.game.StepSeconds(1.1f);
    s.doubleReward()
        .transform()
        .Find("NoThanks")
        ->gameObject()
        .GetComponent<platform::Button>()
        ->Press();
    EXPECT_EQ(s.ads().Count(Op::ShowInterstitial, 5), 1);
    EXPECT_TRUE(s.buttons().activeSelf());
    EXPECT_TRUE(s.completeScreen().activeSelf());
    // Declining changes no cash: the level's own reward was already in the amount read before the
    // offer.
    EXPECT_EQ(DataStorage::Cash(), cash);
}

// Whether the rate-us popup stands between a button and its scene.
TEST(LevelCompleteScreen, TheRatingIsAskedAtIndicesEightAndTwelveUntilTheGameIsRated) {
    struct Case {
        int mode, level, rating;
        bool asked;
    };
    // Index 12 is asked in mode 0 and index 8 in mode 1, but only while the rating is 0. The
    // neighbours 11 and 3 and the two rated cases go straight to the menu.
    for (const Case& c : {Case{0, 12, 0, true}, Case{1, 8, 0, true}, Case{1, 3, 0, false},
                          Case{0, 12, 1, false}, Case{1, 8, 1, false}, Case{0, 11, 0, false}}) {
        LevelCompleteFixture s(Level(c.mode, c.level));
        DataStorage::Rating(c.rating);
        s.game.StartRun();
        s.Complete();
        // No video is made ready here, so the buttons appear at once and can be pressed without a
        // wait.
        s.screen().OpenDoubleReward();
        s.Press("Home");
        EXPECT_FALSE(s.completeScreen().activeSelf());
        EXPECT_EQ(s.rateUsScreen().activeSelf(), c.asked) << c.mode << " " << c.level;
        s.game.Step();
        // An empty scene name means that no scene was loaded: the popup holds the player back
        // until it is answered.
        EXPECT_EQ(s.sceneName(), c.asked ? "" : "MainMenu") << c.mode << " " << c.level;
    }
}

TEST(LevelCompleteScreen, EachButtonLeavesThroughTheControllersNavigation) {
    struct Case {
        const char* button;
        const char* scene;
        int level;
    };
    // Next raises the level from 6 to 7 and goes to the environment selection; the other two keep
    // 6. Index 6 is not one at which the rating is asked, so no popup gets in the way.
    for (const Case& c : {Case{"Next", "EnvSelection", 7}, Case{"ReStart", "GamePlay", 6},
                          Case{"Home", "MainMenu", 6}}) {
        LevelCompleteFixture s(Level(1, 6));
        s.game.StartRun();
        s.Complete();
        s.screen().OpenDoubleReward();
        s.Press(c.button);
        EXPECT_EQ(s.screen().pressedButton(), c.button);
        // The scene is read after one more step, once the load requested by the button has been
        // carried out.
        s.game.Step();
        EXPECT_EQ(s.sceneName(), c.scene);
        EXPECT_EQ(DataStorage::current_level, c.level);
    }
}

// A mirrored object kept across scene loads goes before the level is left, even when the
// mirror is switched off (it then removes nothing itself); an unknown button leaves neither the
// scene nor the object.
TEST(LevelCompleteScreen, LeavingDestroysTheMirroredTargetFirst) {
    for (const char* button : {"Home", "Cancel"}) {
        LevelCompleteFixture s;
        platform::GameObject& kept = s.game.f.Create("Kept");
        // A persistent object survives a scene load, so if it is gone afterwards the button press
        // must have destroyed it.
        s.engine().MarkPersistent(kept);
        platform::Ref<platform::GameObject> target(&kept);
        s.game.ui().LevelCompleteScreen->AddComponent<CopyActive>([&](CopyActive& copy) {
            copy.target = target;
            copy.SetEnabled(false);
        });
        s.game.StartRun();
        s.Complete();
        s.screen().ButtonPress(button);
        s.game.Step();
        const bool leaves = std::string(button) == "Home";
        // The reference turns false once its object is destroyed, so it serves here as the test
        // for whether the object still lives.
        EXPECT_EQ(static_cast<bool>(target), !leaves) << button;
        EXPECT_EQ(s.sceneName(), leaves ? "MainMenu" : "") << button;
    }
}

}  // namespace
}  // namespace stunt::game
