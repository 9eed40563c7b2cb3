/*
 * Checks the two jobs of the fall volume in a TrackScene: it stays at a set distance below
 * main().RayHitPoint, and it turns the player's fall into a respawn while the run is on. The
 * second test sets the run's flags after the first step and before a body reaches the volume.
 */
#include "track/fail_controll.h"

#include <gtest/gtest.h>

#include "core/data_storage.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::DataStorage;
using game::FailControll;
using platform::Vec3;

TEST(FallVolume, FollowsTheGroundPointEveryFrame) {
    TrackScene game;
    FailControll& fall =
        game.Volume<FailControll>("Fall", {}, [](FailControll& f) { f.YOffset = 5; });
    game.main().RayHitPoint = {3, -20, 7};
    game.Step();
    // The offset is subtracted from the height alone: -20 - 5 gives -25, while x and z are copied.
    // The second point, with a positive height, gives 2 - 5 = -3.
    EXPECT_EQ(fall.transform().position(), (Vec3{3, -25, 7}));
    game.main().RayHitPoint = {-4, 2, 1};
    game.Step();
    EXPECT_EQ(fall.transform().position(), (Vec3{-4, -3, 1}));
}

// The fixture's ground point is (0, -20, 0): a wide volume there catches whatever drops to it.
TEST(FallVolume, RespawnsOnlyThePlayerAndOnlyWhileTheRunGoesOn) {
    struct Case {
        const char* what;
        bool player;
        bool complete;
        bool failing;
        int respawns;
    };
    for (const Case& c :
         {Case{"player falls", true, false, false, 1}, Case{"another body", false, false, false, 0},
          Case{"level complete", true, true, false, 0}, Case{"offer open", true, false, true, 0}}) {
        SCOPED_TRACE(c.what);
        TrackScene game;
        game.Volume<FailControll>("Fall", {0, -20, 0}, [](FailControll&) {}, {40, 4, 40});
        game.Step();
        DataStorage::level_complete = c.complete;
        DataStorage::Level_Fail = c.failing;
        if (c.player)
            game.Drive({0, -20, 0});
        else
            game.Stranger({0, -20, 0});
        game.StepSeconds(0.2f);
        EXPECT_EQ(game.main().respawnsUsed(), c.respawns);
        EXPECT_EQ(DataStorage::Level_Fail, c.failing);  // the free respawn clears it again
        // Both screens stay hidden in every case: the one respawn costs nothing, and setting
        // Level_Fail by hand opens no screen.
        EXPECT_FALSE(game.ui().ReSpawnByVideoScreen->activeSelf());
        EXPECT_FALSE(game.ui().LevelFailScreen->activeSelf());
    }
}

}  // namespace
}  // namespace stunt::testing
