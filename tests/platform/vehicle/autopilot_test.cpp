/*
 * Drives a simulated vehicle along a route with the autopilot and checks how closely it keeps to
 * the path, its speed on the legs, and how it stops. The fixture puts a car on flat ground, gives
 * its object an Autopilot with the route and lets the car settle; a test then calls Drive and
 * steps the physics. Every wait on the autopilot is bounded by a step count, so a car that gets
 * stuck fails the test instead of hanging it.
 */
#include "platform/vehicle/autopilot.h"

#include <gtest/gtest.h>

#include "support/physics_test_scene.h"

namespace stunt {
namespace {

using platform::Autopilot;
using platform::Vec3;
using platform::Waypoint;

// A route of straights and bends: out along +z, a right-hand bend, back along a parallel line.
std::vector<Waypoint> Loop() {
    // Each entry is a position and the target speed for it, lower through the bend and at the last
    // point.
    return {
        {{0, 0, 20}, 60},  {{0, 0, 50}, 60},  {{8, 0, 62}, 30},  {{20, 0, 66}, 30},
        {{32, 0, 62}, 30}, {{40, 0, 50}, 50}, {{40, 0, 20}, 50}, {{40, 0, 5}, 20},
    };
}

class AutopilotRun : public ::testing::Test {
  protected:
    AutopilotRun() {
        s.Ground();
        car = &s.Vehicle({0, 0.4f, 0});
        pilot = &car->gameObject().AddComponent<Autopilot>([](Autopilot& a) { a.route = Loop(); });
        // Half a second at 50 steps a second, so that the drop onto the wheels does not disturb
        // the run.
        s.Steps(25);  // settle on the suspension
    }
    // Steps until the autopilot finishes or the time runs out; returns the farthest the vehicle
    // strayed from the route's legs.
    float RunToEnd(float seconds) {
        float worst = 0;
        const auto& r = pilot->route;
        for (int i = 0; i < static_cast<int>(seconds * 50) && !pilot->finished(); ++i) {
            s.Steps(1);
            Vec3 p = car->transform().position();
            // Height is left out, as the route lies at zero and the car rides above it.
            p.y = 0;
            float best = 1e9f;
            // The first leg starts at the origin, where the car was placed, since the route itself
            // begins 20 units ahead.
            Vec3 a{0, 0, 0};
            for (const Waypoint& w : r) {
                const Vec3 leg = w.position - a;
                // Projects the car onto the leg and limits the result to its ends. On the leg from
                // z = 0 to z = 20, a car at (1,0,10) gives t = 200 / 400 = 0.5 and a distance of
                // 1.
                const float t =
                    std::clamp(platform::Dot(p - a, leg) / leg.SquaredLength(), 0.f, 1.f);
                best = std::min(best, platform::Distance(p, a + leg * t));
                a = w.position;
            }
            // The nearest leg counts at each step, and the largest of those distances is kept for
            // the run.
            worst = std::max(worst, best);
        }
        return worst;
    }

    // Owns the world and the car; the two pointers below refer into it.
    testing::PhysicsScene s;
    platform::VehicleController* car = nullptr;
    Autopilot* pilot = nullptr;
};

TEST_F(AutopilotRun, FinishesARouteOfStraightsAndBendsAndStopsAtTheEnd) {
    pilot->Drive();
    const float strayed = RunToEnd(40);
    ASSERT_TRUE(pilot->finished());
    EXPECT_LT(strayed, 3.0f);
    EXPECT_LT(platform::Distance(car->transform().position(), {40, 0.35f, 5}), 5.0f);
    s.Steps(150);
    EXPECT_LT(car->speed(), 1.0f);
}

TEST_F(AutopilotRun, KeepsToTheTargetSpeedOfTheLeg) {
    pilot->Drive();
    float fastest_on_first_straight = 0;
    // Up to waypoint 2 the targets are 60, so this covers the straight. The cap of 2000 steps is
    // 40 s.
    while (pilot->nextWaypoint() < 2 && s.world->stepCount() < 2000) {
        s.Steps(1);
        fastest_on_first_straight = std::max(fastest_on_first_straight, car->speed());
    }
    EXPECT_GT(fastest_on_first_straight, 40.0f);
    // Leaves a tenth above the target for overshoot.
    EXPECT_LT(fastest_on_first_straight, 66.0f);
    // Slowed for the bend by the time it reaches the bend's first waypoint.
    while (pilot->nextWaypoint() < 3 && s.world->stepCount() < 2000)
        s.Steps(1);
    EXPECT_LT(car->speed(), 40.0f);
}

TEST_F(AutopilotRun, StopsWhenToldAndDrivesOnlyThroughTheInputs) {
    pilot->Drive();
    s.Steps(150);
    ASSERT_GT(car->speed(), 20.0f);
    pilot->Stop();
    EXPECT_EQ(pilot->state(), Autopilot::State::Stopping);
    s.Steps(150);
    EXPECT_LT(car->speed(), 1.0f);
    EXPECT_EQ(car->throttleInput, 0.0f);
    // While stopping, the car must also stay where it came to rest, not just be slow.
    const Vec3 held = car->transform().position();
    s.Steps(50);
    EXPECT_LT(platform::Distance(car->transform().position(), held), 0.2f);
    // Hands the inputs back, so that externalInput no longer marks the car as driven from outside.
    pilot->Release();
    EXPECT_FALSE(car->externalInput);
}

}  // namespace
}  // namespace stunt
