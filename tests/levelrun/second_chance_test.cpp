/*
 * Checks the second chances a player gets after a fall, running out of time or losing all health.
 * The first fall is forgiven with a free respawn at the last checkpoint; later falls, time up and
 * lost health can open an offer that freezes the vehicle and stops the clock. Watching the video
 * undoes the failure and lets the run go on, declining turns it into a level failure.
 * DataStorage::Level_Fail is true from the mishap until it is undone, and while it is set no
 * further offer opens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "levelrun/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "support/gameplay_fixture.h"

namespace stunt::game {
namespace {

using testing::GameplayFixture;
using Object = MainScript::Object;

// Dereferences the component without a check, so the game must have a vehicle with a rigidbody.
platform::Rigidbody& Body(GameplayFixture& game) {
    return *game.player().GetComponent<platform::Rigidbody>();
}

// A frozen vehicle is one whose body is kinematic, so physics no longer moves it while an offer is
// open.
bool Frozen(GameplayFixture& game) {
    return Body(game).isKinematic();
}

// A run under way, with a checkpoint reached at level 12's start.
class SecondChance : public ::testing::Test {
  protected:
    void SetUp() override {
        game.StartRun();
        // The level played is 10, so a checkpoint at the start of level 12 cannot be confused with
        // the level's own start.
        game.main().PreviousCheckPoint = game.start(12);
    }
    // Stands for every kind of fall: ReSpawnByVideo itself decides between the free respawn, the
    // offer and the failure.
    void Fall() { game.main().ReSpawnByVideo(); }
    // The free respawn of the first fall, done.
    void UseFreeRespawn() {
        Fall();
        // Steps past the 0.1 s that the respawn takes.
        game.StepSeconds(0.15f);
    }
    // At the checkpoint's place, standing on the ground under it.
    bool AtCheckpoint() {
        const platform::Vec3 at = game.player().transform().position();
        const platform::Vec3 point = game.start(12).transform().position();
        // Height is only bounded, since the vehicle drops from the checkpoint to the ground: above
        // 0 but below the point itself.
        return std::hypot(at.x - point.x, at.z - point.z) < 0.1f && at.y > 0 && at.y < point.y;
    }

    GameplayFixture game;
};

TEST_F(SecondChance, TheFirstFallRespawnsAtTheCheckpointWithoutAnOffer) {
    game.StepSeconds(1);
    Body(game).SetVelocity({0, 0, 8});
    Fall();
    EXPECT_TRUE(DataStorage::Level_Fail);
    EXPECT_TRUE(game.engine().log().Contains("reSpawnCount: 0"));
    EXPECT_TRUE(TimeSystem::check);  // the clock keeps running
    game.StepSeconds(0.08f);
    // The respawn comes 0.1 s after the fall: 0.08 s is too early, 0.11 s is past it. Until then
    // Level_Fail stays set and keeps another fall from counting.
    EXPECT_FALSE(AtCheckpoint());
    game.StepSeconds(0.03f);
    EXPECT_TRUE(AtCheckpoint());
    EXPECT_NEAR(Body(game).velocity().z, 0, 1e-3f);  // gravity has pulled for a frame since
    EXPECT_FALSE(Frozen(game));
    EXPECT_FALSE(DataStorage::Level_Fail);
    EXPECT_EQ(game.main().respawnsUsed(), 1);
    EXPECT_FALSE(game.ui().ReSpawnByVideoScreen->activeSelf());
    // Unlike the level events, which number levels within the mode, this one carries the raw index
    // 10.
    EXPECT_TRUE(game.Sent("GP_UserRespawnByAd_LNo_10"));  // the raw index
}

// Without an offer: the run is over at once, and the failure shows at the frame's end, where no
// completion of the same frame can be undone (one would win over the fall).
TEST_F(SecondChance, ASecondFallEarlyInTheRunFailsWithoutAnOffer) {
    UseFreeRespawn();
    // The time run so far decides: about 10 s into the run the second fall fails, while after 20
    // s, as in the next test, it gets the offer.
    game.StepSeconds(10);
    Fall();
    EXPECT_TRUE(DataStorage::Level_Fail);
    game.Step();
    EXPECT_FALSE(game.ui().ReSpawnByVideoScreen->activeSelf());
    EXPECT_TRUE(game.ui().failGuid[2]->activeSelf());
    EXPECT_TRUE(game.engine().log().Contains("ButtonPressed"));
    game.Step();
    EXPECT_TRUE(game.ui().LevelFailScreen->activeSelf());
    EXPECT_TRUE(game.Sent("GP_LvlFail_StntMod_LNo_1"));
}

TEST_F(SecondChance, LaterFallsGetTheOfferAndTheVideoPutsTheVehicleBack) {
    UseFreeRespawn();
    game.StepSeconds(20);
    // The free respawn counts as the first, so the two videos bring the count to 2 and then 3; the
    // offer is not limited to one use.
    for (int respawns = 2; respawns <= 3; ++respawns) {
        SCOPED_TRACE(respawns);
        Body(game).SetVelocity({0, 0, 8});
        // Move the vehicle away from the checkpoint, so that being there afterwards is the work of
        // the respawn.
        game.player().transform().SetPosition({60, 0.6f, 0});
        Fall();
        EXPECT_TRUE(game.ui().ReSpawnByVideoScreen->activeSelf());
        EXPECT_FALSE(game.ui().GamePlayScreen->activeSelf());
        EXPECT_TRUE(Frozen(game));
        EXPECT_FLOAT_EQ(Body(game).velocity().Length(), 0);
        EXPECT_FALSE(TimeSystem::check);
        game.StepSeconds(0.9f);
        EXPECT_GT(game.vehicle()->engineSoundVolume, 0);
        game.StepSeconds(0.15f);
        EXPECT_FLOAT_EQ(game.vehicle()->engineSoundVolume, 0);  // silent after 1 s

        game.WatchVideo(*game.ui().ReSpawnByVideoScreen);
        EXPECT_TRUE(AtCheckpoint());
        EXPECT_FALSE(Frozen(game));
        EXPECT_FALSE(DataStorage::Level_Fail);
        EXPECT_TRUE(TimeSystem::check);
        EXPECT_FALSE(game.ui().ReSpawnByVideoScreen->activeSelf());
        EXPECT_TRUE(game.ui().GamePlayScreen->activeSelf());
        EXPECT_EQ(game.main().respawnsUsed(), respawns);
        // The sound returns as it went, about 1 s later, so it is checked at 1.05 s.
        game.StepSeconds(1.05f);
        EXPECT_FLOAT_EQ(game.vehicle()->engineSoundVolume, DataStorage::SoundVolume());
    }
}

// The checkpoint's pitch of 10 and yaw of 40 are kept, but its roll of 30 is dropped, so a tilted
// checkpoint does not set the vehicle down on its side.
TEST_F(SecondChance, ARolledCheckpointPutsTheVehicleBackLevel) {
    game.start(12).transform().SetEulerAngles({10, 40, 30});
    Fall();
    // Look on the frame of the respawn, before the physics steps move the placed body.
    game.StepSeconds(0.1f);
    ASSERT_TRUE(AtCheckpoint());
    platform::Vec3 angles = game.player().transform().eulerAngles();
    EXPECT_NEAR(angles.x, 10, 0.5f);
    EXPECT_NEAR(angles.y, 40, 0.5f);
    // Angles may be reported near 360 instead of just below 0. This maps them to the range around
    // zero: 359.8 becomes 179.8 after the wrap and then -0.2.
    EXPECT_NEAR(std::fmod(angles.z + 180.0f, 360.0f) - 180.0f, 0, 0.5f);
}

TEST_F(SecondChance, TimeUpOffersTwoMoreMinutesThatCountIntoTheTimeTaken) {
    // Leaves less than a frame on the clock, so the next step runs it out.
    TimeSystem::time = 0.01f;
    game.Step();
    EXPECT_TRUE(game.ui().WatchVideoScreen->activeSelf());
    EXPECT_FALSE(game.ui().GamePlayScreen->activeSelf());
    EXPECT_TRUE(DataStorage::Level_Fail);
    EXPECT_TRUE(Frozen(game));
    float used = TimeSystem::timeConsumed();

    game.WatchVideo(*game.ui().WatchVideoScreen);
    EXPECT_FLOAT_EQ(TimeSystem::time, 120);
    // The total grows along with the remaining time, 90 + 120 = 210. Without that, the time taken
    // could no longer be worked out from the two and would not carry on from the value noted
    // above.
    EXPECT_FLOAT_EQ(TimeSystem::TotalTime, 90 + 120);
    EXPECT_FALSE(Frozen(game));
    EXPECT_FALSE(DataStorage::Level_Fail);
    EXPECT_FALSE(game.ui().WatchVideoScreen->activeSelf());
    EXPECT_TRUE(game.Sent("GP_UserGetTimeByAD_LNo_10"));
    game.Step();
    // One frame has passed since the clock was set to 120, and the fraction is dropped, so it
    // already shows 01:59.
    EXPECT_EQ(game.ui().TimeText->text, "01:59");

    game.StepSeconds(30);
    game.main().OnLevelComplete(0);
    EXPECT_NEAR(TimeSystem::timeConsumed(), used + 30, 0.05f);
}

TEST_F(SecondChance, HealthGoneOffersFullHealth) {
    game.main().health = 0;
    // The bar is emptied by hand along with the health, so that the check after the video shows
    // that both are refilled.
    game.ui().HealthBar->fillAmount = 0;
    game.main().ReHealthByVideo();
    EXPECT_TRUE(game.ui().HealthVideo->activeSelf());
    EXPECT_FALSE(game.ui().GamePlayScreen->activeSelf());
    EXPECT_TRUE(Frozen(game));
    EXPECT_FALSE(TimeSystem::check);
    game.main().TimeRewardedPanel();  // the time running out meanwhile changes nothing
    EXPECT_FALSE(game.ui().WatchVideoScreen->activeSelf());

    game.WatchVideo(*game.ui().HealthVideo);
    EXPECT_FLOAT_EQ(game.main().health, 100);
    EXPECT_FLOAT_EQ(game.ui().HealthBar->fillAmount, 1);
    EXPECT_FALSE(Frozen(game));
    EXPECT_TRUE(TimeSystem::check);
    EXPECT_FALSE(DataStorage::Level_Fail);
    EXPECT_FALSE(game.ui().HealthVideo->activeSelf());
    EXPECT_TRUE(game.Sent("GP_UserGetHealthByAd_LNo_10"));
}

// The number of the cause is also the index of its hint in failGuid: 0 for time, 1 for health, 2
// for a fall.
TEST(SecondChanceDecline, FailsWithTheCausesHintAndHidesTheOfferLater) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        GameplayFixture run;
        run.StartRun();
        Object screen;
        if (which == 0) {
            run.main().TimeRewardedPanel();
            screen = run.ui().WatchVideoScreen;
        } else if (which == 1) {
            run.main().ReHealthByVideo();
            screen = run.ui().HealthVideo;
        } else {
            // A fall needs more preparation than the others: the first one uses up the free
            // respawn, and 20 s must pass before a second one gets the offer.
            run.main().ReSpawnByVideo();
            run.StepSeconds(20);
            run.main().ReSpawnByVideo();
            screen = run.ui().ReSpawnByVideoScreen;
        }
        ASSERT_TRUE(screen->activeSelf());
        run.Decline(*screen);
        EXPECT_TRUE(run.ui().failGuid[static_cast<std::size_t>(which)]->activeSelf());
        EXPECT_TRUE(DataStorage::Level_Fail);
        run.Step();
        EXPECT_TRUE(run.ui().LevelFailScreen->activeSelf());
        // The offer stays up for a moment after the fail screen appears and is hidden 0.1 s later,
        // so both are active on this frame.
        EXPECT_TRUE(screen->activeSelf());
        run.StepSeconds(0.1f);
        EXPECT_FALSE(screen->activeSelf());
        EXPECT_TRUE(run.Sent("GP_LvlFail_StntMod_LNo_1"));
    }
}

// Either flag blocks all three offers. The free respawn is blocked as well, which is why the count
// must stay 0.
TEST(SecondChanceOffers, NoneOpensOnceTheRunIsOverOrHalted) {
    for (bool complete : {true, false}) {
        GameplayFixture run;
        run.StartRun();
        (complete ? DataStorage::level_complete : DataStorage::Level_Fail) = true;
        run.main().ReSpawnByVideo();
        run.main().TimeRewardedPanel();
        run.main().ReHealthByVideo();
        // Longer than the 0.1 s respawn delay, so a respawn wrongly begun would show in the checks
        // below.
        run.StepSeconds(0.2f);
        EXPECT_FALSE(run.ui().ReSpawnByVideoScreen->activeSelf());
        EXPECT_FALSE(run.ui().WatchVideoScreen->activeSelf());
        EXPECT_FALSE(run.ui().HealthVideo->activeSelf());
        EXPECT_FALSE(Frozen(run));
        EXPECT_EQ(run.main().respawnsUsed(), 0);
        // The refused calls must leave the flag as it was: a completed run does not turn into a
        // failed one, and a failed one stays failed.
        EXPECT_EQ(DataStorage::Level_Fail, !complete);
    }
}

}  // namespace
}  // namespace stunt::game
