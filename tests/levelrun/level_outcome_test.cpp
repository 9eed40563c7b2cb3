/*
 * Checks what happens when a run ends in success or failure: what is saved, which analytics event
 * goes out, which screen opens and when, and how the reward is paid. The tests build a game from a
 * few options, prepare the static DataStorage values where needed, call OnLevelComplete or
 * OnLevelFail directly and then step simulated time. Effects that must come at once are checked
 * before the first step, delayed ones just before and just after the delay. Because DataStorage
 * and TimeSystem are static, values are stored after the fixture is built and before the call
 * under test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "levelrun/vehicle_controller.h"
#include "presentation/cash_increment.h"
#include "support/gameplay_fixture.h"

namespace stunt::game {
namespace {

using testing::GameplayFixture;
using Options = GameplayFixture::Options;
using Object = MainScript::Object;

Options Level(int level, int mode = 0) {
    Options o;
    o.level = level;
    o.mode = mode;
    return o;
}

// In mode 0 the levels start at index 10 while the saved progress counts from 0, so level 14
// matches a stored 4 and raises it to 5. Mode 1 compares directly: level 3 with a stored 3 gives
// 4. Finishing a level below the stored one changes nothing, and the last level of a mode, 29 or
// 9, leaves the value at 19 or 9.
TEST(LevelComplete, UnlocksRecordsStarsAndShowsTheModesScreenAfterTheDelay) {
    // The order must match the screens array below, since the enum value is used as an index into
    // it.
    enum Screen { Ordinary, Unlocked, StuntDone, AllDone };
    struct Case {
        int mode, level, stored, unlocked;  // stored: "Level" in mode 0, "Level2" in mode 1
        Screen screen;
        const char* event;
    };
    const Case cases[] = {
        {0, 14, 4, 5, Ordinary, "GP_LvlComp_StntMod_LNo_5"},
        {0, 29, 19, 19, StuntDone, "GP_LvlComp_StntMod_LNo_20"},
        {0, 19, 9, 10, Unlocked, "GP_LvlComp_StntMod_LNo_10"},
        {0, 12, 7, 7, Ordinary, "GP_LvlComp_StntMod_LNo_3"},  // a replay
        {1, 9, 9, 9, AllDone, "GP_LvlComp_DragMod_LNo_10"},
        {1, 3, 3, 4, Ordinary, "GP_LvlComp_DragMod_LNo_4"},
        {1, 2, 5, 5, Ordinary, "GP_LvlComp_DragMod_LNo_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        GameplayFixture game(Level(c.level, c.mode));
        if (c.mode == 0) DataStorage::Level(c.stored);
        if (c.mode == 1) DataStorage::Level2(c.stored);
        game.StartRun();
        game.main().OnLevelComplete(6);

        // Each mode has its own saved progress, so the check reads back the value that was stored
        // for this row's mode.
        EXPECT_EQ(c.mode == 0 ? DataStorage::Level() : DataStorage::Level2(), c.unlocked);
        EXPECT_EQ(DataStorage::Stars(c.level), 3);
        EXPECT_TRUE(DataStorage::level_complete);
        EXPECT_FALSE(TimeSystem::check);
        EXPECT_FALSE(game.ui().GamePlayScreen->activeSelf());
        EXPECT_FLOAT_EQ(game.vehicle()->engineSoundVolume, 0);
        EXPECT_TRUE(game.Sent(c.event));  // at once, not after the delay
        EXPECT_EQ(DataStorage::Mode2Availability(), c.screen == Unlocked ? 1 : 0);

        const Object screens[] = {game.ui().LevelCompleteScreen, game.main().modeunlockedpanel,
                                  game.ui().StuntModeComplete, game.ui().AllLevelComplete};
        // The argument 6 is the delay in seconds: at 5.9 s none of the four screens may show, at
        // 6.1 s exactly the expected one does.
        game.StepSeconds(5.9f);
        for (const Object& s : screens)
            EXPECT_FALSE(s->activeSelf());
        game.StepSeconds(0.2f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(screens[i]->activeSelf(), i == c.screen) << i;
    }
}

// Level 14 matches a stored 4, so a stored INT_MAX counts as a replay and must come back
// unchanged; adding one to it would overflow.
TEST(LevelComplete, AStoredLevelAtTheIntLimitUnlocksNothing) {
    GameplayFixture game(Level(14));
    DataStorage::Level(INT_MAX);
    game.main().OnLevelComplete(0);
    EXPECT_EQ(DataStorage::Level(), INT_MAX);
}

// 65.5 s is one minute and 5.5 s; the fraction is dropped, not rounded, which gives 01:05.
TEST(LevelComplete, ShowsTheTimeTaken) {
    GameplayFixture game;
    game.StartRun();
    game.StepSeconds(65.5f);
    game.main().OnLevelComplete(0);
    EXPECT_EQ(game.ui().LCTimeText->text, "01:05");
    EXPECT_EQ(TimeSystem::timeFormat, "01:05");
}

TEST(LevelComplete, TheScreenAgainOnTheRateUsPathShowsNextFrameAndReportsAgain) {
    GameplayFixture game(Level(19));
    game.main().OnLevelComplete(0);
    game.Step();
    // Undo both effects of the first completion, so that what follows can come only from the
    // second call.
    game.main().modeunlockedpanel->SetActive(false);
    DataStorage::Mode2Availability(0);

    game.main().levelCompleteScreen(0);
    EXPECT_EQ(DataStorage::Mode2Availability(), 1);
    EXPECT_FALSE(game.main().modeunlockedpanel->activeSelf());
    game.Step();
    EXPECT_TRUE(game.main().modeunlockedpanel->activeSelf());
    int sent = 0;
    // Two events are expected, one from OnLevelComplete and one from the direct call of
    // levelCompleteScreen.
    for (const std::string& e : game.f.analytics().Events())
        sent += e == "GP_LvlComp_StntMod_LNo_10";
    EXPECT_EQ(sent, 2);
}

TEST(LevelComplete, TheScreenWaitsInScaledTime) {
    GameplayFixture game;
    game.main().OnLevelComplete(1);
    game.engine().time().SetTimeScale(0);
    game.StepSeconds(2);
    EXPECT_FALSE(game.ui().LevelCompleteScreen->activeSelf());
    game.engine().time().SetTimeScale(1);
    // The 2 s spent at time scale 0 do not count towards the delay of 1 s, so the full delay still
    // has to pass here.
    game.StepSeconds(1.05f);
    EXPECT_TRUE(game.ui().LevelCompleteScreen->activeSelf());
}

// With 1000 in hand, the reward of 500 makes 1500 and doubling it makes 2000. The reward text then
// ends at 1000$, the sum of both payments.
TEST(Rewards, PaysTheRewardAndTheDoubledRewardPaysItAgainWithCountersRunning) {
    GameplayFixture game;  // reward 500
    DataStorage::Cash(1000);
    game.main().OnLevelComplete(0);
    EXPECT_EQ(game.ui().CashText->text, "500$");
    EXPECT_EQ(game.ui().TotalCash->text, "1500$");
    EXPECT_EQ(DataStorage::Cash(), 1500);
    game.Step(2);  // the screen shows; its counters start on the texts they find

    // The listener proves that the counters finish without raising OnComplete.
    int completions = 0;
    game.ui().CashText->GetComponent<CashIncrement>()->OnComplete.AddListener(
        [&completions] { ++completions; });
    game.main().DoubleReward();
    EXPECT_FALSE(game.ui().DoubleReward->activeSelf());
    EXPECT_EQ(DataStorage::Cash(), 2000);
    EXPECT_EQ(game.ui().CashText->text, "");  // counting up from 0
    game.StepSeconds(1.2f);
    EXPECT_EQ(game.ui().CashText->text, "1000$");
    EXPECT_EQ(game.ui().TotalCash->text, "2000$");
    EXPECT_EQ(completions, 0);  // the counters run as rewards
}

// Both payments would pass INT_MAX: the first has room for 100 more, the second for none. The sum
// must stop at the limit instead of wrapping to a negative amount, and so must the number the
// counter runs to.
TEST(Rewards, CashStopsAtTheIntLimit) {
    Options o;
    o.reward = INT_MAX;
    GameplayFixture game(o);
    DataStorage::Cash(INT_MAX - 100);
    game.main().OnLevelComplete(0);
    EXPECT_EQ(DataStorage::Cash(), INT_MAX);
    game.main().DoubleReward();
    EXPECT_EQ(DataStorage::Cash(), INT_MAX);
    EXPECT_EQ(game.ui().CashText->GetComponent<CashIncrement>()->number, INT_MAX);
}

// Each known reason selects one entry of failGuid; an unknown one such as "Bored" has the hint -1,
// which matches no index, so all three must stay hidden.
TEST(LevelFail, ShowsTheReasonsHintAndTheFailScreenOnTheNextFrame) {
    struct Case {
        const char* reason;
        int hint;
    };
    for (Case c :
         {Case{"Time Up", 0}, Case{"Low Health", 1}, Case{"On Fall", 2}, Case{"Bored", -1}}) {
        SCOPED_TRACE(c.reason);
        GameplayFixture game(Level(3, 1));
        game.StartRun();
        // OnLevelFail has to work with the flag already true, so it cannot use the flag to tell
        // that the failure was handled.
        DataStorage::Level_Fail = true;  // set by the offer that leads here
        game.main().OnLevelFail(c.reason, 0);
        EXPECT_FALSE(TimeSystem::check);
        EXPECT_FALSE(game.ui().GamePlayScreen->activeSelf());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(game.ui().failGuid[static_cast<std::size_t>(i)]->activeSelf(), i == c.hint);
        EXPECT_FLOAT_EQ(game.vehicle()->engineSoundVolume, 0);
        EXPECT_TRUE(game.Sent("GP_LvlFail_DragMod_LNo_4"));
        // Even with a delay of 0 the screen waits for the next frame, while the clock, the HUD,
        // the sound and the event change within the call.
        EXPECT_FALSE(game.ui().LevelFailScreen->activeSelf());
        game.Step();
        EXPECT_TRUE(game.ui().LevelFailScreen->activeSelf());
        EXPECT_TRUE(DataStorage::Level_Fail);
        EXPECT_FALSE(DataStorage::level_complete);
    }
}

}  // namespace
}  // namespace stunt::game
