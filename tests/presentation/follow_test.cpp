#include "presentation/follow.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/data_storage.h"
#include "platform/transform.h"
#include "support/engine_fixture.h"
#include "support/gameplay_fixture.h"

namespace stunt::game {
namespace {

using platform::Vec3;
using testing::EngineFixture;

constexpr float kTolerance = 1e-4f;

// A follower at (1, 2, 3) and its target at (10, 20, 30).
struct Chase {
    EngineFixture f;
    platform::GameObject& target = f.Create("Target");
    platform::GameObject& follower = f.Create("Follower");
    Follow& follow;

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
        bool x, y, z;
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
            f.Offset = {1, 5, -2};
        });
        chase.f.Step();
        ExpectNear(chase.at(), c.want);
        ExpectNear(chase.follow.destination, c.want);
        // The target moves; the free axes stay where the follower is.
        chase.target.transform().SetPosition({-4, 8, 0});
        chase.f.Step();
        ExpectNear(chase.at(), {c.x ? -3.0f : 1.0f, c.y ? 13.0f : 2.0f, c.z ? -2.0f : 3.0f});
    }
}

TEST(Follow, SmoothGlidesByFrameTimeTimesItsSpeedAndNeverOvershoots) {
    Chase halfway([](Follow& f) {
        f.Smooth = true;
        f.Smoothspeed = 5;
    });
    halfway.f.Step(1, 0.1f);  // factor 0.5
    ExpectNear(halfway.at(), {5.5f, 11, 16.5f});

    Chase fast([](Follow& f) {
        f.Smooth = true;
        f.Smoothspeed = 20;
    });
    fast.f.Step(1, 0.1f);  // factor 2, clamped to 1
    ExpectNear(fast.at(), {10, 20, 30});
}

TEST(Follow, ForceStopFreezesWhenTheLevelIsCompletedAndOtherwiseFollowingGoesOn) {
    for (bool force_stop : {true, false}) {
        Chase chase([&](Follow& f) { f.ForceStop = force_stop; });
        chase.f.Step();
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
    EXPECT_GT(follow.transform().position().x, 6.0f);
}

}  // namespace
}  // namespace stunt::game
