// Second chances on the first stunt level: the free respawn after a fall, the offers of a
// rewarded video after it, the failure when an offer is declined or comes too early, and more
// time when the time is up.
#include <gtest/gtest.h>

#include "e2e/player_script.h"

namespace stunt::testing {
namespace {

// Drops the vehicle into the level's fall volume, under the track.
constexpr const char* kFall = "teleport 0 -30 40 0";
// The first checkpoint of the level, on the track.
constexpr const char* kAtCheckpoint = "teleport 0 0.6 80 0";

// The test follows one run through a free respawn into a failure. The script only records the
// steps; PlayerRun further down plays them, and the checks read the answers by label.
TEST(SecondChance, TheFirstFallRespawnsFreeAndAnEarlySecondFallFails) {
    PlayerScript script;
    FreshInstallToFirstLevel(script);
    script.Do("events")
        .Note("through the first checkpoint: the respawn point moves there")
        .Do(kAtCheckpoint)
        .Do("frames 3")
        .Note("the fall is caught at the next physics step")
        .Do(kFall)
        .Do("frames 3")
        .Ask("fallen offer", "get ReSpawnByVideoScreen")
        .Ask("fallen halted", "static DataStorage.Level_Fail")
        .Note("0.1 s later the vehicle stands at the checkpoint, the clock never stopped")
        .Do("seconds 0.2")
        .Ask("respawned", "get Vehicle 0")
        .Ask("respawned halted", "static DataStorage.Level_Fail")
        .Ask("respawned clock", "static TimeSystem.check")
        .Ask("respawned hud", "get GamePlayScreen")
        .Ask("respawn events", "events")
        .Note("a second fall before 15 s of the run have passed fails the level at once")
        .Do(kFall)
        .Do("until Canvas/LevelFailScreen active 1")
        .Ask("failed offer", "get ReSpawnByVideoScreen")
        .Ask("fall hint", "get failGuid 2")
        .Ask("time hint", "get failGuid 0")
        .Ask("fail events", "events");

    // Each answer is looked up by the label given to Ask, so a renamed label must change in both
    // places. A run with faults stops here, since its later answers would say little about second
    // chances.
    PlayerRun run(script, "e2e_free_respawn");
    ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());
    EXPECT_FALSE(run["fallen offer"]["activeInHierarchy"].get<bool>());
    // Level_Fail is set even during the short halt before a free respawn, so the flag alone does
    // not mean the level is lost. It has to be false again once the vehicle stands on the track.
    EXPECT_EQ(run["fallen halted"]["value"], true);

    // The position holds x, y and z at indices 0, 1 and 2. The array check comes first so that a
    // missing position fails with the whole answer printed.
    const auto& at = run["respawned"]["position"];
    ASSERT_TRUE(at.is_array()) << run["respawned"];
    // The fall put the vehicle at z 40 and y -30, and the next test respawns at z 5 without a
    // checkpoint. Reading z 80 therefore shows that passing the checkpoint moved the respawn
    // point.
    EXPECT_NEAR(at[0].get<double>(), 0, 0.01);
    EXPECT_NEAR(at[2].get<double>(), 80, 0.01);  // the checkpoint, not the level's start
    EXPECT_GT(at[1].get<double>(), 0);           // on the track, not in the fall volume
    EXPECT_EQ(run["respawned halted"]["value"], false);
    EXPECT_EQ(run["respawned clock"]["value"], true);
    EXPECT_EQ(run["respawned hud"]["activeInHierarchy"], true);
    // The free respawn logs the same event as the respawn earned with a video in the next test, so
    // this event does not tell the two apart.
    EXPECT_TRUE(HoldsInOrder(run["respawn events"]["events"], {"GP_UserRespawnByAd_LNo_10"}))
        << run["respawn events"];

    // Only a few frames and 0.2 s lie between the two falls, far below the 15 s an offer needs, so
    // the fail screen must come without the offer.
    EXPECT_FALSE(run["failed offer"]["activeInHierarchy"].get<bool>());
    // The fail screen explains the cause with one of several hints: index 2 for a fall, index 0
    // for running out of time. Checking both catches a screen that shows the wrong one.
    EXPECT_EQ(run["fall hint"]["activeInHierarchy"], true);
    EXPECT_EQ(run["time hint"]["activeInHierarchy"], false);
    EXPECT_TRUE(HoldsInOrder(run["fail events"]["events"], {"GP_LvlFail_StntMod_LNo_1"}))
        << run["fail events"];
}

// Three falls in one run: the first is free, the second is bought back with a video, and the third
// is first tried with a video closed early and then declined. The wait of 0.2 s and 16 s puts the
// second fall past the 15 s limit. No checkpoint is touched, so respawns lead to the start.
TEST(SecondChance, ALaterFallOffersAVideoThatRespawnsAndDecliningFails) {
    PlayerScript script;
    FreshInstallToFirstLevel(script);
    script.Note("the first fall is free")
        .Do(kFall)
        .Do("seconds 0.2")
        .Note("the offer needs 15 s of the run used")
        .Do("seconds 16")
        .Do(kFall)
        .Do("until Canvas/ReSpawnByVideoScreen active 1")
        .Ask("offer halted", "static DataStorage.Level_Fail")
        .Ask("offer clock", "static TimeSystem.check")
        .Ask("offer remaining", "static TimeSystem.time")
        .Do("events")
        .Do("tap ReSpawnByVideoScreen/WatchVideo")
        .Ask("video", "ads state")
        .Do("ads finish")
        .Ask("taken offer", "get ReSpawnByVideoScreen")
        .Ask("taken halted", "static DataStorage.Level_Fail")
        .Ask("taken clock", "static TimeSystem.check")
        .Ask("taken remaining", "static TimeSystem.time")
        .Ask("taken at", "get Vehicle 0")
        .Ask("taken events", "events")
        .Note("a third fall, once the next video has loaded: the offer again; a video closed")
        .Note("early pays nothing")
        .Do("seconds 3")
        .Do(kFall)
        .Do("until Canvas/ReSpawnByVideoScreen active 1")
        .Do("tap ReSpawnByVideoScreen/WatchVideo")
        .Do("ads close")
        .Do("frames 2")
        .Ask("closed early", "get ReSpawnByVideoScreen")
        .Ask("closed halted", "static DataStorage.Level_Fail")
        .Do("events")
        .Note("the player declines")
        .Do("tap ReSpawnByVideoScreen/RespawnWatchVideoClose")
        .Do("until Canvas/LevelFailScreen active 1")
        .Ask("fall hint", "get failGuid 2")
        .Do("seconds 0.2")
        .Ask("declined offer", "get ReSpawnByVideoScreen")
        .Ask("declined halted", "static DataStorage.Level_Fail")
        .Ask("declined events", "events");

    PlayerRun run(script, "e2e_fall_offer");
    ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());
    // The offer halts the run and also stops the clock, so the time the player spends deciding
    // costs nothing.
    EXPECT_EQ(run["offer halted"]["value"], true);
    EXPECT_EQ(run["offer clock"]["value"], false);
    EXPECT_EQ(run["video"]["fullScreen"]["kind"], "rewarded");

    // No wait stands between the end of the video and these answers, so the offer must be closed,
    // the halt lifted and the clock restarted by the time that command returns.
    EXPECT_EQ(run["taken offer"]["activeInHierarchy"], false);
    EXPECT_EQ(run["taken halted"]["value"], false);
    EXPECT_EQ(run["taken clock"]["value"], true);
    // The clock stood still while the offer and its video were up.
    EXPECT_NEAR(run["taken remaining"]["value"].get<double>(),
                run["offer remaining"]["value"].get<double>(), 0.05);
    const auto& at = run["taken at"]["position"];
    ASSERT_TRUE(at.is_array()) << run["taken at"];
    EXPECT_NEAR(at[2].get<double>(), 5, 0.01);  // the level's start: no checkpoint was passed
    EXPECT_GT(at[1].get<double>(), 0);
    EXPECT_TRUE(HoldsInOrder(run["taken events"]["events"], {"GP_UserRespawnByAd_LNo_10"}))
        << run["taken events"];

    // Closing the video early must leave the player where they were, with the offer up and the run
    // halted. The script depends on this, because its next step taps the close button of that same
    // offer.
    EXPECT_EQ(run["closed early"]["activeInHierarchy"], true);
    EXPECT_EQ(run["closed halted"]["value"], true);

    // Declining ends like any lost fall, with the fall hint, although the run had already been
    // given a free respawn and a paid one.
    EXPECT_EQ(run["fall hint"]["activeInHierarchy"], true);
    EXPECT_EQ(run["declined offer"]["activeInHierarchy"], false);
    EXPECT_EQ(run["declined halted"]["value"], true);  // a failed run stays halted
    EXPECT_TRUE(HoldsInOrder(run["declined events"]["events"], {"GP_LvlFail_StntMod_LNo_1"}))
        << run["declined events"];
}

// The clock is set close to zero instead of waiting two minutes. After the grant the level is
// driven to its end, so the result screen can be checked against the clock.
TEST(SecondChance, TimeUpOffersMoreTimeThatCountsInTheTimeTaken) {
    PlayerScript script;
    FreshInstallToFirstLevel(script);
    script.Note("half a second left of the level's 120")
        .Do("static set TimeSystem.time 0.5")
        .Do("until Canvas/WatchVideoScreen active 1")
        .Ask("out of time", "get TimeText")
        .Ask("halted", "static DataStorage.Level_Fail")
        .Note("the offer's video loads once the offer shows")
        .Do("seconds 3")
        .Do("tap WatchVideoScreen/WatchVideo")
        .Do("ads finish")
        .Ask("granted", "static TimeSystem.time")
        .Ask("total", "static TimeSystem.TotalTime")
        .Do("frames 1")
        .Ask("counting", "static TimeSystem.time")
        .Ask("hud", "get GamePlayScreen")
        .Ask("events", "events");
    // This adds the drive to the same script, so the two answers asked after it belong to the
    // finished level.
    DriveToFinish(script);
    script.Ask("remaining", "static TimeSystem.time").Ask("time taken", "get LCTimeText");

    PlayerRun run(script, "e2e_time_up");
    ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());
    EXPECT_EQ(run["out of time"]["text"], "00:00");
    EXPECT_EQ(run["halted"]["value"], true);
    // The clock is at zero when the offer comes, so the grant alone makes up the 120 s.
    EXPECT_NEAR(run["granted"]["value"].get<double>(), 120, 0.05);
    // One frame later less time is left, which shows that the clock runs again and was not merely
    // refilled.
    EXPECT_LT(run["counting"]["value"].get<double>(), run["granted"]["value"].get<double>());
    // The total grows from 120 to 240 with the grant. The time taken depends on it, as the last
    // check shows.
    EXPECT_EQ(run["total"]["value"], 240);
    EXPECT_EQ(run["hud"]["activeInHierarchy"], true);
    EXPECT_TRUE(HoldsInOrder(run["events"]["events"], {"GP_UserGetTimeByAD_LNo_10"}))
        << run["events"];
    // The time taken counts from the whole grant: the level's 120 s and the 120 s more.
    const double taken = 240 - run["remaining"]["value"].get<double>();
    EXPECT_GT(taken, 120);
    // With 100 s remaining, 240 - 100 gives 140 s, shown as 02:20; counting from the second grant
    // alone would give 20 s. The prefix holds from 120 s up to just below 180 s, so the drive must
    // finish with more than 60 s left.
    EXPECT_EQ(run["time taken"]["text"].get<std::string>().substr(0, 3), "02:") << taken;
}

}  // namespace
}  // namespace stunt::testing
