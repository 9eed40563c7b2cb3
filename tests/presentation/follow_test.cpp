/*
 * Steps an engine with a Follow component in it and compares where the follower ends up with
 * coordinates worked out by hand. The first three tests share Chase, which places a follower and
 * its target at known points and lets each test set the component's options. They cover the choice
 * of axes, smoothing and the stop at level completion. The last test uses the gameplay fixture
 * instead, because a Follow without a Target needs a player to find.
 */
#include "presentation/follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/data_storage.h"
#include "platform/scene/transform.h"
#include "support/engine_fixture.h"
#include "support/gameplay_fixture.h"

namespace stunt::game {
namespace {

using platform::Vec3;
using testing::EngineFixture;

constexpr float kTolerance = 1e-4f;

// A follower at (1, 2, 3) and its target at (10, 20, 30).
struct Chase {
    // Members are initialised in this order: the engine has to exist before it can create the two
    // objects, and both objects before the component that refers to them.
    EngineFixture f;
    platform::GameObject& target = f.Create("Target");
    platform::GameObject& follower = f.Create("Follower");
    Follow& follow;

    // configure runs after Target is set, so a test may still change it. The positions are set
    // once the component exists, so the follower's first move comes from a later Step.
    explicit Chase(const std::function<void(Follow&)>& configure)
        : follow(follower.AddComponent<Follow>([&](Follow& c) {
              c.Target = target;
              configure(c);
          })) {
        target.transform().SetPosition({10, 20, 30});
        follower.transform().SetPosition({1, 2, 3});
    }
    Vec3 at() const { return follower.transform().position(); }
};

void ExpectNear(const Vec3& got, const Vec3& want) {
    EXPECT_LT(platform::Distance(got, want), kTolerance)
        << "(" << got.x << ", " << got.y << ", " << got.z << ")";
}

TEST(Follow, FollowsOnlyTheChosenAxesWithTheOffsetAndKeepsItsOwnCoordinatesOnTheOthers) {
    struct Case {
        bool x = false, y = false, z = false;
        Vec3 want;
    };
    const Case cases[] = {
        {false, true, false, {1, 25, 3}}, {true, false, false, {11, 2, 3}},
        {false, false, true, {1, 2, 28}}, {true, false, true, {11, 2, 28}},
        {true, true, true, {11, 25, 28}}, {false, false, false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Chase chase([&](Follow& f) {
            f.FollowX = c.x;
            f.FollowY = c.y;
            f.FollowZ = c.z;
            // With the target at (10, 20, 30) a followed axis ends at 10 + 1 = 11, 20 + 5 = 25 or
            // 30 - 2 = 28. A free axis gets no offset either and stays at 1, 2 or 3.
            f.Offset = {1, 5, -2};
        });
        chase.f.Step();
        ExpectNear(chase.at(), c.want);
        ExpectNear(chase.follow.destination, c.want);
        // The target moves; the free axes stay where the follower is.
        chase.target.transform().SetPosition({-4, 8, 0});
        chase.f.Step();
        // Followed axes: -4 + 1 = -3, 8 + 5 = 13 and 0 - 2 = -2.
        ExpectNear(chase.at(), {c.x ? -3.0f : 1.0f, c.y ? 13.0f : 2.0f, c.z ? -2.0f : 3.0f});
    }
}

// The gap shrinks by e^(-Smoothspeed) each second of game time, at any frame rate, and a long
// frame never overshoots.
TEST(Follow, SmoothClosesTheSameShareOfTheGapEachSecondAtAnyFrameRate) {
    for (float speed : {0.5f, 5.0f, 20.0f}) {
        // At speed 20 and a quarter-second frame, speed x dt is 5, so a step of plain speed x dt
        // times the gap would shoot far past the target.
        for (float dt : {1.0f / 4, 1.0f / 10, 1.0f / 60, 1.0f / 240}) {
            SCOPED_TRACE(::testing::Message() << "speed " << speed << " dt " << dt);
            Chase chase([speed](Follow& f) {
                f.Smooth = true;
                f.Smoothspeed = speed;
            });
            chase.f.StepSeconds(1, dt);
            const float left = std::exp(-speed);
            // The gap starts as (10, 20, 30) - (1, 2, 3) = (9, 18, 27). At speed 0.5 about 0.607
            // of it is left after one second, so x ends near 10 - 9 x 0.607 = 4.54.
            ExpectNear(chase.at(), Vec3{10, 20, 30} - Vec3{9, 18, 27} * left);
        }
    }
}

TEST(Follow, ForceStopFreezesWhenTheLevelIsCompletedAndOtherwiseFollowingGoesOn) {
    for (bool force_stop : {true, false}) {
        Chase chase([&](Follow& f) { f.ForceStop = force_stop; });
        chase.f.Step();
        // Set after one step, when the follower already stands on the target: a frozen one stays
        // at (10, 20, 30), a free one goes on to (-4, 8, 0).
        DataStorage::level_complete = true;
        chase.target.transform().SetPosition({-4, 8, 0});
        chase.f.Step(3);
        ExpectNear(chase.at(), force_stop ? Vec3{10, 20, 30} : Vec3{-4, 8, 0});
    }
}

TEST(Follow, WithoutATargetFollowsTheVehicle) {
    testing::GameplayFixture::Options o;
    o.physics = false;
    o.firstFrame = false;
    testing::GameplayFixture game(o);
    Follow& follow = game.f.Create("Follower").AddComponent<Follow>([](Follow& f) {
        f.Offset = {0, 5, 0};
    });
    game.Step();
    ASSERT_EQ(follow.Target.get(), &game.player());
    game.player().transform().SetPosition({7, 1, -2});
    game.Step();  // the follower updates after the vehicle, created before it
    ExpectNear(follow.transform().position(), game.player().transform().position() + Vec3{0, 5, 0});
    // The check above compares two live positions and would also pass if the player had not moved.
    // An x above 6 shows that the move to 7 reached the follower.
    EXPECT_GT(follow.transform().position().x, 6.0f);
}

}  // namespace
}  // namespace stunt::game
