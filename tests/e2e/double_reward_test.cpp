// The complete screen's double reward: a watched video pays the level's reward once more.
#include <gtest/gtest.h>

#include "e2e/player_script.h"

namespace stunt::testing {
namespace {

// The whole script is written first and played in one go, so the expectations below only read
// answers collected under their labels.
TEST(DoubleReward, AWatchedVideoPaysTheRewardAgain) {
    PlayerScript script;
    FreshInstallToFirstLevel(script);
    DriveToFinish(script);
    // Cash is read as soon as the complete screen shows, ahead of the wait for the offer, so this
    // is the balance with the level's reward paid a single time.
    script.Ask("paid once", "pref get Cash")
        .Do("until Canvas/LevelCompleteScreen/DoubleReward active 10")
        .Ask("result hidden", "get CompleteScreen")
        .Ask("buttons hidden", "get LevelCompleteScreen/Buttons")
        .Do("tap DoubleReward/WatchVideo")
        .Ask("video", "ads state")
        .Do("ads finish")
        .Ask("paid twice", "pref get Cash")
        .Ask("offer gone", "get LevelCompleteScreen/DoubleReward")
        .Note("the doubled amounts count up from zero again")
        .Do("seconds 1.5")
        .Ask("reward text", "get CashText")
        .Ask("balance text", "get TotalCash")
        .Ask("buttons", "get LevelCompleteScreen/Buttons")
        .Ask("events", "events")
        .Note("the offer is made once a level: the panel stays with its buttons")
        .Do("seconds 3")
        .Ask("later offer", "get LevelCompleteScreen/DoubleReward")
        .Ask("later cash", "pref get Cash");

    PlayerRun run(script, "e2e_double_reward");
    // Must stop the test here: a label without an answer yields a null JSON, and indexing that by
    // key throws.
    ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());
    const int once = run["paid once"]["int"].get<int>();
    EXPECT_EQ(once, 1000);  // the daily 500 and the level's 500
    EXPECT_EQ(run["result hidden"]["activeInHierarchy"], false);
    EXPECT_EQ(run["buttons hidden"]["activeInHierarchy"], false);
    EXPECT_EQ(run["video"]["fullScreen"]["kind"], "rewarded");
    EXPECT_EQ(run["video"]["fullScreen"]["placement"], 5);

    // Only the level's 500 is paid again, not the daily 500: 1000 + 500 = 1500.
    EXPECT_EQ(run["paid twice"]["int"], once + 500);
    EXPECT_EQ(run["offer gone"]["activeInHierarchy"], false);
    // The screen shows the doubled reward, 500 + 500, beside the full balance of 1500. The 1.5
    // seconds waited in the script let both texts finish counting.
    EXPECT_EQ(run["reward text"]["text"], "1000$");
    EXPECT_EQ(run["balance text"]["text"], "1500$");
    EXPECT_EQ(run["buttons"]["activeInHierarchy"], true);
    EXPECT_EQ(run["later offer"]["activeInHierarchy"], false);
    EXPECT_EQ(run["later cash"]["int"], once + 500);
}

}  // namespace
}  // namespace stunt::testing
