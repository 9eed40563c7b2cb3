/*
 * Runs the level-selection screen in a small engine scene and checks what it shows, stores and
 * loads. A test writes progress through DataStorage, then calls Open, which builds the objects and
 * steps one frame so that start-up reads that progress. From there it drives the screen through
 * LevelSelect and ControlsHandling, and stands in for the ad service by raising the video's
 * completion on the ad double. Tests that loop over cases load the scene again for each case,
 * while the store carries over, so each case writes the values it depends on before Open.
 */
#include "menus/level_selection.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ads/plugins_initialization.h"
#include "core/data_storage.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using Op = testing::AdsDouble::Op;
using platform::GameObject;

// Scene changes are checked relative to this index: starting a level must lead to 7 and going back
// to 5.
constexpr int kLevelSelectionIndex = 6;
// One numbering serves both modes: cells 0 to 19 belong to mode 0 and cells 20 to 29 to mode 1.
constexpr int kCells = 30;
// Start position of the scrolled content, from which 282 is taken per stored level: with 4 stored,
// x becomes 100 - 1128 = -1028.
constexpr float kContentX = 100.0f;
constexpr float kViewX = 50.0f;  // the views sit off the origin, so local and world x differ

// The level-selection scene at its place in the build order: thirty cells with their lock,
// highlight, video marker and three stars, the dialogues, the play button and both grid views.
class LevelScreen : public ::testing::Test {
  protected:
    LevelScreen() {
        std::vector<platform::SceneEntry> order;
        // Eight empty scenes give indices 0 to 7, so both neighbours of index 6 exist when a test
        // leaves the screen.
        for (int i = 0; i < 8; ++i)
            order.push_back({"Scene" + std::to_string(i), [](platform::Scene&) {}});
        f.engine().SetBuildList(std::move(order));
        f.engine().LoadSceneImmediately(kLevelSelectionIndex);
    }

    // Builds the screen; the store is set before, as the screen reads it when it starts.
    LevelSelection& Open(bool ads_ready = true) {
        // The flag is static and would otherwise keep the value of an earlier Open or test.
        PluginsInitialization::isPluginInitialized = ads_ready;
        // The callback fills the lists and references before the Step below, so start-up finds all
        // thirty cells in place.
        LevelSelection& s = f.Create("Script").AddComponent<LevelSelection>([&](LevelSelection& l) {
            for (int i = 0; i < kCells; ++i) {
                std::string n = std::to_string(i);
                l.levelsLock.emplace_back(&f.Create("Lock" + n));
                l.SelectionGlow.emplace_back(&f.Create("Glow" + n));
                l.rewardObj.emplace_back(&f.Create("Reward" + n));
                GameObject& row = f.Create("Stars" + n);
                for (int k = 0; k < 3; ++k)
                    f.Create("Star", &row).AddComponent<platform::Image>();
                l.stars.emplace_back(row);
                l.bestTimes.emplace_back(&f.Create("Best" + n).AddComponent<platform::Text>());
            }
            // The order matters: index 0 is the notice for a locked level, index 1 the offer to
            // unlock one by video.
            l.dialogues = {&f.Create("Locked"), &f.Create("Unlock")};
            l.stars_sprites = {"empty", "full"};
            l.play = &f.Create("Play").AddComponent<platform::Button>();
            // Starts off, so a later check that the button is usable proves that the screen
            // switched it on.
            l.play->interactable = false;
            l.levels = &f.Create("Levels");
            for (int mode = 0; mode < 2; ++mode) {
                GameObject& view = f.Create("View" + std::to_string(mode));
                view.transform().SetPosition({kViewX, 0, 0});
                GameObject& viewport = f.Create("Viewport", &view);
                // The y of 7 is there to show that scrolling changes x and leaves y as it was.
                f.Create("Content", &viewport).transform().SetLocalPosition({kContentX, 7, 0});
                l.LevelsView.emplace_back(view);
            }
        });
        f.Step();  // start-up
        return s;
    }

    // Follows the nesting built in Open, view to viewport to content; adding another first child
    // at either level would make this return the wrong transform.
    static platform::Transform& Content(LevelSelection& s, int mode) {
        return s.LevelsView[static_cast<std::size_t>(mode)]->transform().GetChild(0).GetChild(0);
    }
    // Gives the sprite names in child order, which is the order in which Open created the three
    // stars, so a test can compare the filling from the left.
    static std::vector<std::string> StarsOf(LevelSelection& s, int cell) {
        std::vector<std::string> sprites;
        for (platform::Transform* star :
             s.stars[static_cast<std::size_t>(cell)]->transform().children())
            sprites.push_back(star->gameObject().GetComponent<platform::Image>()->sprite);
        return sprites;
    }
    static bool Shown(const std::vector<LevelSelection::Object>& list, int cell) {
        return list[static_cast<std::size_t>(cell)]->activeSelf();
    }
    // Open below the highest, highlighted at it, the video marker on the next, locked beyond.
    static void ExpectGrid(LevelSelection& s, int first, int last, int highest) {
        // With highest = 4, cells 0 to 3 show nothing, 4 the highlight, 5 the video marker, and 6
        // onwards the lock. With highest equal to last, as in 19 of 0 to 19, no marker or lock is
        // expected in the range.
        for (int i = first; i <= last; ++i) {
            EXPECT_EQ(Shown(s.levelsLock, i), i > highest + 1) << "lock of cell " << i;
            EXPECT_EQ(Shown(s.SelectionGlow, i), i == highest) << "highlight of cell " << i;
            EXPECT_EQ(Shown(s.rewardObj, i), i == highest + 1) << "marker of cell " << i;
        }
    }
    bool Logged(const std::string& line) { return f.engine().log().Contains(line); }

    testing::EngineFixture f;
    // Declared after f because its initializer uses the engine. The engine takes ownership of the
    // double, and this reference lets tests read requests and raise notifications.
    testing::AdsDouble& ads = f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
};

TEST_F(LevelScreen, GridsShowOpenHighlightedVideoAndLockedCellsAndScrollToTheHighest) {
    struct Case {
        int mode;
        int stored;  // "Level" in mode 0, "Level2" in mode 1
        int highest_cell;
    };
    // In mode 1 the stored number counts from cell 20, so 3 stored gives cell 23 and 9 gives the
    // last cell, 29. Each mode is tried at its first level, in the middle and at its last.
    const Case cases[] = {{0, 0, 0}, {0, 4, 4}, {0, 19, 19}, {1, 0, 20}, {1, 3, 23}, {1, 9, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", stored " + std::to_string(c.stored));
        f.engine().LoadSceneImmediately(kLevelSelectionIndex);
        DataStorage::CurrentMode(c.mode);
        if (c.mode == 0) {
            DataStorage::Level(c.stored);
        } else {
            DataStorage::Level2(c.stored);
        }
        LevelSelection& s = Open();
        EXPECT_EQ(s.level_range, c.highest_cell);
        EXPECT_EQ(s.current_level, c.highest_cell);
        EXPECT_EQ(s.LevelsView[0]->activeSelf(), c.mode == 0);
        EXPECT_EQ(s.LevelsView[1]->activeSelf(), c.mode == 1);
        if (c.mode == 0) {
            ExpectGrid(s, 0, 19, c.highest_cell);
            // Scrolling moves the content left by one cell width of 282 per stored level; 19
            // stored gives 100 - 5358 = -5258.
            EXPECT_FLOAT_EQ(Content(s, 0).localPosition().x, kContentX - 282.0f * c.stored);
            EXPECT_FLOAT_EQ(Content(s, 0).localPosition().y, 7.0f);
        } else {
            ExpectGrid(s, 20, 29, c.highest_cell);
            // Compared in world space, where the view's own 50 counts too: with 3 stored, 50 + 100
            // - 846 = -696. A scroll that mixed local and world x would be off by that 50.
            EXPECT_FLOAT_EQ(Content(s, 1).position().x, kViewX + kContentX - 282.0f * c.stored);
            EXPECT_FLOAT_EQ(Content(s, 0).localPosition().x, kContentX) << "other grid unmoved";
        }
    }
}

TEST_F(LevelScreen, CompletedLevelsShowTheModesOwnStarPictures) {
    // Stars are stored by level index, not by cell: a stunt cell has index cell + 10, a
    // second-mode cell has index cell - 20.
    DataStorage::Stars(12, 3);  // stunt cell 2
    DataStorage::Stars(13, 1);  // stunt cell 3
    DataStorage::Stars(0, 3);   // second-mode cell 20
    // With 5 stored, cells 2, 3 and 4 all lie below the highest one and count as completed.
    DataStorage::Level(5);
    const std::vector<std::string> full(3, "full");
    const std::vector<std::string> empty(3, "empty");
    LevelSelection& stunt = Open();
    EXPECT_EQ(StarsOf(stunt, 2), full);
    EXPECT_EQ(StarsOf(stunt, 3), (std::vector<std::string>{"full", "empty", "empty"}));
    EXPECT_EQ(StarsOf(stunt, 4), empty);

    f.engine().LoadSceneImmediately(kLevelSelectionIndex);
    DataStorage::CurrentMode(1);
    LevelSelection& second = Open();
    EXPECT_EQ(StarsOf(second, 20), empty) << "the second grid swaps the pictures";
    EXPECT_EQ(StarsOf(second, 21), full);
}

TEST_F(LevelScreen, TimedLevelsShowTheirBestTimeAndTheOthersNone) {
    DataStorage::BestTime(12, 65.5f);                                     // stunt cell 2
    DataStorage::BestTime(0, 31.2f);                                      // second-mode cell 20
    // Written straight to the preferences under the key for index 13, so that cell 3 finds a
    // stored value that is negative.
    f.engine().preferences().SetFloat(DataStorage::BestTimeKey(13), -4);  // not a time
    DataStorage::Level(5);
    LevelSelection& stunt = Open();
    // Reads from the first scene's screen, so it must not be used after the scene is loaded again
    // below.
    auto best = [&](int cell) { return stunt.bestTimes[static_cast<std::size_t>(cell)]; };
    // The fraction is dropped, not rounded: 65.5 seconds read as one minute and five seconds, and
    // 31.2 as 00:31.
    EXPECT_EQ(best(2)->text, "Best 01:05");
    EXPECT_TRUE(best(2)->gameObject().activeSelf());
    // Cells 0 and 4 have no stored time and cell 3 has the negative one; in both situations the
    // text object is hidden.
    for (int cell : {0, 3, 4}) {
        EXPECT_FALSE(best(cell)->gameObject().activeSelf()) << "cell " << cell;
    }

    f.engine().LoadSceneImmediately(kLevelSelectionIndex);
    DataStorage::CurrentMode(1);
    LevelSelection& second = Open();
    EXPECT_EQ(second.bestTimes[20]->text, "Best 00:31");
    EXPECT_TRUE(second.bestTimes[20]->gameObject().activeSelf());
}

TEST_F(LevelScreen, TappingAnOpenCellStartsItsLevel) {
    struct Case {
        int mode;
        int cell;
        int level_index;
        const char* event;
    };
    // The number in the event counts from 1 within the mode: cell 2 gives 3 and cell 20 gives 1.
    // The level index follows the mode's offset, so cell 4 gives 14 and cell 20 gives 0.
    const Case cases[] = {{0, 2, 12, "LS_Next_StntMode_LNo_3"},
                          {0, 4, 14, "LS_Next_StntMode_LNo_5"},
                          {1, 20, 0, "LS_Next_DragMode_LNo_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        f.engine().LoadSceneImmediately(kLevelSelectionIndex);
        // Removes what the previous case sent, since the check below compares the whole list of
        // events.
        f.analytics().TakeEvents();
        DataStorage::CurrentMode(c.mode);
        // Opens cells 0 to 4 in mode 0; the next line opens just cell 20 in mode 1. All tapped
        // cells are therefore open, and cell 2 is also below the highest, so its highlight has to
        // move.
        DataStorage::Level(4);
        DataStorage::Level2(0);
        LevelSelection& s = Open();
        s.LevelSelect(c.cell);
        EXPECT_EQ(DataStorage::current_level, c.level_index);
        EXPECT_EQ(f.analytics().Events(), std::vector<std::string>{c.event});
        EXPECT_TRUE(Logged("alliiii " + std::to_string(c.cell)));
        EXPECT_EQ(s.current_level, c.cell);
        int first = c.mode == 0 ? 0 : 20;  // the other mode's grid is hidden and left as it is
        for (int i = first; i < first + (c.mode == 0 ? 20 : 10); ++i)
            EXPECT_EQ(Shown(s.SelectionGlow, i), i == c.cell) << "highlight of cell " << i;
        // The new scene becomes active during the frame, so the index is read after a step.
        f.Step();
        EXPECT_EQ(f.engine().activeScene().buildIndex(), kLevelSelectionIndex + 1);
    }
}

TEST_F(LevelScreen, ALevelFurtherOnShowsTheLockedNoticeUntilCancelled) {
    DataStorage::Level(4);
    LevelSelection& s = Open();
    // With 4 stored, cell 5 is the one a video can open; 7 lies beyond it, so the notice appears
    // and no video is requested.
    s.LevelSelect(7);
    EXPECT_TRUE(s.dialogues[0]->activeSelf());
    EXPECT_FALSE(s.levels->activeSelf());
    EXPECT_EQ(ads.Count(Op::ShowRewarded), 0);
    f.Step();
    EXPECT_EQ(f.engine().activeScene().buildIndex(), kLevelSelectionIndex);

    s.ControlsHandling("Cancel");
    EXPECT_FALSE(s.dialogues[0]->activeSelf());
    EXPECT_FALSE(s.dialogues[1]->activeSelf());
    EXPECT_TRUE(s.levels->activeSelf());
    s.ControlsHandling("Back");
    f.Step();
    EXPECT_EQ(f.engine().activeScene().buildIndex(), kLevelSelectionIndex - 1);
}

TEST_F(LevelScreen, OneWatchedVideoOpensExactlyTheNextLevel) {
    DataStorage::Level(4);
    LevelSelection& s = Open();
    // Start-up already asks for a rewarded video at placement 2; dropping that request makes the
    // counts below belong to the tap alone.
    ads.ClearRequests();
    PluginsInitialization::isRewarded = true;  // left set by an earlier unlock
    s.LevelSelect(5);
    EXPECT_EQ(ads.Count(Op::LoadRewarded, 2), 1);
    EXPECT_EQ(ads.Count(Op::ShowRewarded, 2), 1);
    // The tap must clear the flag before the video ends, or the leftover value would make the
    // coming completion look already paid.
    EXPECT_FALSE(PluginsInitialization::isRewarded);

    ads.RaiseRewardedCompleted();
    EXPECT_TRUE(Logged("UHD LevelSelection RewardVideoCallBack"));
    EXPECT_EQ(DataStorage::Level(), 5);
    EXPECT_EQ(s.level_range, 5);
    EXPECT_EQ(s.current_level, 5);
    ExpectGrid(s, 0, 19, 5);
    EXPECT_TRUE(s.play->interactable);
    EXPECT_FALSE(s.dialogues[1]->activeSelf());
    EXPECT_TRUE(s.levels->activeSelf());
    EXPECT_EQ(f.engine().activeScene().buildIndex(), kLevelSelectionIndex) << "not started";

    // One shown video pays once, so a repeated completion must leave the level at 5.
    ads.RaiseRewardedCompleted();  // a second notification for the same video
    EXPECT_EQ(DataStorage::Level(), 5);

    // Asking for a new video makes the next completion count again, but the request alone, even
    // with frames passing, unlocks nothing.
    s.ControlsHandling("WatchVideo");
    f.Step(3);  // closed before its end: no notification
    EXPECT_EQ(DataStorage::Level(), 5);
    ads.RaiseRewardedCompleted();
    EXPECT_EQ(DataStorage::Level(), 6);
}

TEST_F(LevelScreen, TheSecondModeStoresItsOwnProgress) {
    DataStorage::CurrentMode(1);
    DataStorage::Level(4);
    DataStorage::Level2(2);
    LevelSelection& s = Open();
    // With 2 stored the highest open cell is 22, so 23 is the video cell. The completion must
    // raise Level2 to 3 and leave the first mode's 4 alone.
    s.LevelSelect(23);
    ads.RaiseRewardedCompleted();
    EXPECT_EQ(DataStorage::Level2(), 3);
    EXPECT_EQ(DataStorage::Level(), 4);
    ExpectGrid(s, 20, 29, 23);
}

TEST_F(LevelScreen, WithEveryLevelOpenAVideoUnlocksNothingMore) {
    struct Case {
        int mode;
        int last_cell;
    };
    for (Case c : {Case{0, 19}, Case{1, 29}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        f.engine().LoadSceneImmediately(kLevelSelectionIndex);
        DataStorage::CurrentMode(c.mode);
        // Both modes are stored at their last level, 19 of 0 to 19 and 9 of 0 to 9, so the checks
        // also show that neither value spills over into the other.
        DataStorage::Level(19);
        DataStorage::Level2(9);
        LevelSelection& s = Open();
        s.ControlsHandling("WatchVideo");  // e.g. from the scene's own unlock dialogue
        ads.RaiseRewardedCompleted();
        EXPECT_EQ(DataStorage::Level(), 19);
        EXPECT_EQ(DataStorage::Level2(), 9);
        EXPECT_EQ(s.level_range, c.last_cell);
        EXPECT_TRUE(Shown(s.SelectionGlow, c.last_cell));
        EXPECT_TRUE(s.play->interactable);
    }
}

TEST_F(LevelScreen, TheUnlockListensOnlyWhileTheScreenIsEnabled) {
    DataStorage::Level(4);
    LevelSelection& s = Open();
    EXPECT_EQ(ads.RewardedSubscribers(), 1u);
    // The video is asked for before the screen is disabled, so its completion arrives while nobody
    // listens and must not change the stored level.
    s.ControlsHandling("WatchVideo");
    s.gameObject().SetActive(false);
    EXPECT_EQ(ads.RewardedSubscribers(), 0u);
    ads.RaiseRewardedCompleted();
    EXPECT_EQ(DataStorage::Level(), 4);
    EXPECT_FALSE(PluginsInitialization::isRewarded);

    // Enabling subscribes once more, and the request made earlier is still open: the next
    // completion unlocks level 5 without a second WatchVideo.
    s.gameObject().SetActive(true);
    EXPECT_EQ(ads.RewardedSubscribers(), 1u);
    ads.RaiseRewardedCompleted();
    EXPECT_EQ(DataStorage::Level(), 5);
}

TEST_F(LevelScreen, StartUpAsksForAdsOnlyOnceTheServiceHasStarted) {
    LevelSelection& s = Open(true);
    EXPECT_EQ(ads.Count(Op::LoadRewarded, 2), 1);
    EXPECT_EQ(ads.Count(Op::ShowInterstitial, 2), 1);
    for (int placement : {1, 4, 5})
        EXPECT_EQ(ads.Count(Op::HideNativeAd, placement), 1) << placement;
    ads.ClearRequests();
    // The native ads are hidden a second time about five seconds after start-up; the counts were
    // cleared, so one more hide per placement is expected.
    f.StepSeconds(5.1f);
    for (int placement : {1, 4, 5})
        EXPECT_EQ(ads.Count(Op::HideNativeAd, placement), 1) << placement;
    s.gameObject().SetActive(false);

    f.engine().LoadSceneImmediately(kLevelSelectionIndex);
    ads.ClearRequests();
    LevelSelection& idle = Open(false);
    EXPECT_TRUE(Logged("Plugin not initilized..."));
    EXPECT_EQ(ads.Count(Op::LoadRewarded), 0);
    EXPECT_EQ(ads.Count(Op::ShowInterstitial), 0);
    EXPECT_EQ(ads.Count(Op::HideNativeAd), 3) << "natives are hidden whenever the service exists";
    // Nothing is stored, so cell 0 is the highest and cell 1 would normally offer a video. With
    // the ad plugin not started, no video is shown and the level stays 0.
    idle.LevelSelect(1);  // the video cell
    EXPECT_EQ(ads.Count(Op::ShowRewarded), 0);
    EXPECT_EQ(DataStorage::Level(), 0);
}

TEST_F(LevelScreen, HostileStoredProgressStaysInsideTheGrid) {
    for (int mode : {0, 1}) {
        // The loop expects no particular values; it takes start-up, a tap, an unlock and a frame
        // through numbers outside both grids. The extremes matter because adding 1 or the offset
        // of 20 to INT_MAX would overflow if the value were not limited first.
        for (int stored : {-7, 30, 1000000, INT_MAX, INT_MIN}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", stored " + std::to_string(stored));
            f.engine().LoadSceneImmediately(kLevelSelectionIndex);
            DataStorage::CurrentMode(mode);
            DataStorage::Level(stored);
            DataStorage::Level2(stored);
            LevelSelection& s = Open();
            s.LevelSelect(mode == 0 ? 0 : 20);
            s.ControlsHandling("WatchVideo");
            ads.RaiseRewardedCompleted();
            f.Step();
        }
    }
    f.engine().LoadSceneImmediately(kLevelSelectionIndex);
    DataStorage::CurrentMode(7);  // no such grid: none is shown, the second mode's rules apply
    // The second mode's offset applies, so 1 stored gives cell 20 + 1 = 21 although neither view
    // is shown.
    DataStorage::Level2(1);
    LevelSelection& s = Open();
    EXPECT_FALSE(s.LevelsView[0]->activeSelf());
    EXPECT_FALSE(s.LevelsView[1]->activeSelf());
    EXPECT_EQ(s.level_range, 21);
}

}  // namespace
}  // namespace stunt::game
