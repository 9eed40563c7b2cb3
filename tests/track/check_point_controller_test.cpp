/*
 * Lays checkpoints in a TrackScene, drives the vehicle through them and checks two results: which
 * points are armed, and which object main().PreviousCheckPoint refers to. Point builds a
 * checkpoint and Armed reads its state back; the last test adds a fall volume to show that a
 * respawn uses that reference. Each test places its volumes first and steps once before anything
 * enters them, so the components have started by then.
 */
#include "track/check_point_controller.h"

#include <gtest/gtest.h>

#include "core/data_storage.h"
#include "platform/physics/collider.h"
#include "track/fail_controll.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::CheckPointController;
using game::DataStorage;
using platform::GameObject;
using platform::Vec3;

// A checkpoint with its marker as first child, armed or not as the scene sets it.
CheckPointController& Point(TrackScene& game, const std::string& name, const Vec3& at, bool armed,
                            GameObject* next = nullptr) {
    auto& point = game.Volume<CheckPointController>(
        name, at, [&](CheckPointController& c) { c.NextCheckPoint = next; });
    point.gameObject().CreateChild("Marker").SetActive(armed);
    point.gameObject().GetComponent<platform::Collider>()->SetEnabled(armed);
    return point;
}

// Armed means all three at once: the object active, its collider enabled and its marker showing. A
// false result only says that at least one is off, so a test that needs to know which one must
// check them separately.
bool Armed(GameObject& point) {
    return point.activeSelf() && point.GetComponent<platform::Collider>()->enabled() &&
           point.transform().GetChild(0).gameObject().activeSelf();
}

TEST(CheckPoint, PassingOneArmsTheNextDisarmsItselfAndMovesTheRespawnPoint) {
    TrackScene game;
    // Built before the first point, which needs its address as the next one.
    auto& second = Point(game, "Second", {20, 3, 30}, false);
    // With the whole object off as well as its collider and marker, arming has three things to
    // switch on; leaving out one of them would fail the Armed check below.
    second.gameObject().SetActive(false);
    auto& first = Point(game, "First", TrackScene::kSpot, true, &second.gameObject());
    game.Step();

    game.Drive(TrackScene::kSpot);
    EXPECT_FALSE(first.GetComponent<platform::Collider>()->enabled());
    EXPECT_FALSE(first.transform().GetChild(0).gameObject().activeSelf());
    EXPECT_TRUE(Armed(second.gameObject()));
    EXPECT_EQ(game.main().PreviousCheckPoint, &first.gameObject());

    game.Drive({20, 3, 30});
    EXPECT_EQ(game.main().PreviousCheckPoint, &second.gameObject());
    // Going back through a passed checkpoint does not move the respawn point back.
    game.Drive(TrackScene::kSpot);
    EXPECT_EQ(game.main().PreviousCheckPoint, &second.gameObject());
}

// Checkpoints count whatever the run's flags say; a last checkpoint arms nothing.
TEST(CheckPoint, CountsWithoutANextOneAndWhateverTheFlags) {
    struct Case {
        const char* what;
        bool complete;
        bool failing;
    };
    for (const Case& c : {Case{"running", false, false}, Case{"level complete", true, false},
                          Case{"offer open", false, true}}) {
        SCOPED_TRACE(c.what);
        TrackScene game;
        auto& last = Point(game, "Last", TrackScene::kSpot, true);
        game.Step();
        DataStorage::level_complete = c.complete;
        DataStorage::Level_Fail = c.failing;
        game.Drive(TrackScene::kSpot);
        EXPECT_FALSE(Armed(last.gameObject()));
        EXPECT_EQ(game.main().PreviousCheckPoint, &last.gameObject());
    }
}

TEST(CheckPoint, IgnoresOtherBodies) {
    TrackScene game;
    auto& point = Point(game, "Point", TrackScene::kSpot, true);
    game.Step();
    // The value is compared with what it was before, not with null, so the test does not depend on
    // where the scene starts the respawn point.
    platform::Ref<GameObject> before = game.main().PreviousCheckPoint;
    game.Put(game.Stranger(TrackScene::kSpot), TrackScene::kSpot);
    EXPECT_TRUE(Armed(point.gameObject()));
    EXPECT_EQ(game.main().PreviousCheckPoint, before);
}

// The respawn after a fall puts the vehicle at the last checkpoint passed, level.
TEST(CheckPoint, TheNextFallRespawnsThere) {
    TrackScene game;
    auto& point = Point(game, "Point", TrackScene::kSpot, true);
    // Tilted on all three axes: the respawn must keep the turn of 90 about y but drop the roll of
    // 30 about z, as the angle checks at the end show.
    point.transform().SetEulerAngles({10, 90, 30});
    game.Volume<game::FailControll>("Fall", {0, -20, 0}, [](game::FailControll&) {}, {40, 4, 40});
    game.Step();
    game.Drive(TrackScene::kSpot);
    game.Drive({0, -20, 0});
    game.StepSeconds(0.1f);
    // Fatal on failure, because the position and angles below say nothing about a respawn unless
    // exactly one has happened.
    ASSERT_EQ(game.main().respawnsUsed(), 1);
    const Vec3 at = game.player().transform().position();
    EXPECT_NEAR(at.x, TrackScene::kSpot.x, 0.1f);
    EXPECT_NEAR(at.z, TrackScene::kSpot.z, 0.1f);
    EXPECT_GT(at.y, 0);  // on its wheels on the ground under the point
    EXPECT_LT(at.y, 0.6f);
    const Vec3 angles = game.player().transform().eulerAngles();
    EXPECT_NEAR(angles.y, 90, 1);
    EXPECT_NEAR(angles.z, 0, 1);
}

}  // namespace
}  // namespace stunt::testing
