/*
 * Checks a ramp that carries the vehicle by making it a child of its own transform. Entry attaches
 * the vehicle, starts the animation and raises the wall; exit returns the vehicle to the parent it
 * had when the ramp was created, and the wall drops by itself after four seconds of scaled time.
 * The tests call the trigger handlers directly, so the vehicle need not be driven onto the ramp.
 */
#include "track/moving_ramp.h"

#include <gtest/gtest.h>

#include "platform/media/animator.h"
#include "platform/physics/collider.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::movingRamp;
using platform::Vec3;

// A carrying ramp with its animation and barrier; the vehicle starts under a "Vehicles" group.
struct CarryScene {
    TrackScene game;
    platform::GameObject* group = nullptr;
    platform::GameObject* wall = nullptr;
    platform::Animator* anim = nullptr;
    movingRamp* ramp = nullptr;

    explicit CarryScene(bool parts = true) {
        group = &game.f.Create("Vehicles");
        // Must come before the ramp is added, because the ramp records the vehicle's parent as it
        // is created.
        game.player().transform().SetParent(&group->transform());
        platform::GameObject& o = game.f.Create("CarryingRamp");
        o.transform().SetPosition({0, 0, 30});
        wall = &o.CreateChild("Wall");
        anim = &o.AddComponent<platform::Animator>();
        ramp = &o.AddComponent<movingRamp>([&](movingRamp& r) {
            // Leaves anim and wall unset in the ramp, although both objects exist in the scene.
            if (!parts) return;
            r.anim = *anim;
            r.wall = *wall;
        });
        game.Step();
    }
    platform::Collider& body() { return *game.player().GetComponent<platform::Collider>(); }
    platform::Transform* parent() { return game.player().transform().parent(); }
};

TEST(CarryingRamp, TakesTheVehicleAlongAndGivesItBackToItsParentAtCreation) {
    CarryScene s;
    EXPECT_FALSE(s.anim->enabled());
    EXPECT_FALSE(s.wall->activeSelf());
    EXPECT_EQ(s.ramp->OP.get(), s.group);

    // Another parent meanwhile does not count: the one at creation comes back.
    platform::GameObject& other = s.game.f.Create("Elsewhere");
    s.game.player().transform().SetParent(&other.transform());
    s.ramp->OnTriggerEnter(s.body());
    EXPECT_EQ(s.parent(), &s.ramp->transform());
    EXPECT_TRUE(s.anim->enabled());
    EXPECT_TRUE(s.wall->activeSelf());

    const Vec3 before = s.game.player().transform().position();
    s.ramp->transform().SetPosition({0, 2, 35});  // the ramp moves: the vehicle rides along
    // The ramp went from (0, 0, 30) to (0, 2, 35) without turning, so its child shifts by the same
    // (0, 2, 5).
    EXPECT_EQ(s.game.player().transform().position(), before + Vec3(0, 2, 5));

    s.ramp->OnTriggerExit(s.body());
    EXPECT_EQ(s.parent(), &s.group->transform());
    EXPECT_TRUE(s.game.engine().log().Contains("Parent Set Vehicles"));
    EXPECT_TRUE(s.anim->enabled());  // the movement runs on
}

TEST(CarryingRamp, TheBarrierDropsFourSecondsOfGameTimeAfterEachEntry) {
    CarryScene s;
    s.ramp->OnTriggerEnter(s.body());
    s.game.engine().time().SetTimeScale(0);
    // Longer than the four seconds, yet none of it may count at time scale 0.
    s.game.StepSeconds(5);
    EXPECT_TRUE(s.wall->activeSelf());
    s.game.engine().time().SetTimeScale(1);
    // 3.9 s and then 4.05 s of running time lie on either side of the drop, with room for whole
    // frames.
    s.game.StepSeconds(3.9f);
    EXPECT_TRUE(s.wall->activeSelf());
    s.game.StepSeconds(0.15f);
    EXPECT_FALSE(s.wall->activeSelf());

    s.ramp->OnTriggerExit(s.body());
    s.ramp->OnTriggerEnter(s.body());  // getting on again raises it again
    EXPECT_TRUE(s.wall->activeSelf());
    s.game.StepSeconds(4.05f);
    EXPECT_FALSE(s.wall->activeSelf());
}

TEST(CarryingRamp, WithoutAnimationOrBarrierItStillCarries) {
    CarryScene s(false);
    s.ramp->OnTriggerEnter(s.body());
    EXPECT_EQ(s.parent(), &s.ramp->transform());
    // Runs past the moment when a wall would drop, so the end of the delay is also tried with no
    // wall set.
    s.game.StepSeconds(4.1f);
    s.ramp->OnTriggerExit(s.body());
    EXPECT_EQ(s.parent(), &s.group->transform());
}

TEST(CarryingRamp, OtherBodiesAreIgnored) {
    CarryScene s;
    platform::GameObject& stranger = s.game.Stranger({0, 3, -30});
    auto& collider = *stranger.GetComponent<platform::Collider>();
    s.ramp->OnTriggerEnter(collider);
    EXPECT_EQ(s.parent(), &s.group->transform());
    EXPECT_FALSE(s.anim->enabled());
    EXPECT_FALSE(s.wall->activeSelf());
    s.ramp->OnTriggerExit(collider);
    // The vehicle is already under its group, so its parent could not reveal a wrongly handled
    // exit; the absent log line does.
    EXPECT_FALSE(s.game.engine().log().Contains("Parent Set Vehicles"));
}

}  // namespace
}  // namespace stunt::testing
