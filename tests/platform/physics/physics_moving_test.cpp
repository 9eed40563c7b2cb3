// Static colliders and triggers that move after joining the world: the world hears of every
// move through their transforms, whether it is their own, a parent's or a teleport.
#include <gtest/gtest.h>

#include "support/physics_test_scene.h"

namespace stunt {
namespace {

using platform::Rigidbody;
using platform::Vec3;
using testing::TriggerLog;

platform::GameObject& FloatingBall(testing::PhysicsScene& s, const std::string& name,
                                   const Vec3& at, const Vec3& velocity = {}) {
    auto& ball = s.Ball(name, at);
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(velocity);
    return ball;
}

int Count(const std::vector<TriggerLog::Entry>& log, const std::string& what) {
    int n = 0;
    for (const auto& e : log)
        n += e.what == what ? 1 : 0;
    return n;
}

TEST(PhysicsMovedStatics, ATriggerFollowsAMovingGrandparentOntoABodyAndAway) {
    std::vector<TriggerLog::Entry> log;
    testing::PhysicsScene s;
    FloatingBall(s, "Ball", {6, 1, 0});
    auto& root = s.f.Create("Root");
    auto& carrier = s.f.Create("Carrier", &root);
    auto& sensor = s.Box("Sensor", {0, 1, 0}, {1, 1, 1}, true);
    sensor.transform().SetParent(&carrier.transform(), true);
    sensor.AddComponent<TriggerLog>([&](TriggerLog& l) { l.out = &log; });
    s.Steps(5);
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 30; ++i) {  // 6 m in 30 steps, onto the ball
        root.transform().Translate({0.2f, 0, 0});
        s.Steps(1);
    }
    s.Steps(3);
    EXPECT_EQ(Count(log, "enter"), 1);
    EXPECT_EQ(Count(log, "exit"), 0);
    root.transform().SetPosition({-20, 0, 0});  // a teleport of the grandparent
    s.Steps(3);
    EXPECT_EQ(Count(log, "exit"), 1);
}

TEST(PhysicsMovedStatics, ATeleportedStaticBoxDropsWhatRestedOnItAndIsFoundAtItsNewPlace) {
    testing::PhysicsScene s;
    auto& table = s.Box("Table", {0, -0.5f, 0}, {4, 1, 4});
    auto& ball = s.Ball("Ball", {0, 0.5f, 0});
    s.Steps(30);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    table.transform().SetPosition({50, -0.5f, 0});
    s.Steps(30);
    EXPECT_LT(ball.transform().position().y, -1.0f);
    platform::RaycastHit hit;
    ASSERT_TRUE(s.world->Raycast({50, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Table");
    EXPECT_FALSE(s.world->Raycast({0, 10, 0}, {0, -1, 0}, 10.2f)) << "nothing left where it was";
}

TEST(PhysicsMovedStatics, ATriggerMovedToAnIgnoredLayerFarFromEverythingIsNotTouchedLater) {
    std::vector<TriggerLog::Entry> shut_log, open_log;
    testing::PhysicsScene s;
    s.world->IgnoreLayerCollision(0, 5);
    // Changed while nothing is near it: the ball passing later must not touch it.
    auto& shut = s.Box("Shut", {0, 1, 0}, {1, 1, 1}, true);
    shut.AddComponent<TriggerLog>([&](TriggerLog& l) { l.out = &shut_log; });
    auto& open = s.Box("Open", {3, 1, 0}, {1, 1, 1}, true);
    open.AddComponent<TriggerLog>([&](TriggerLog& l) { l.out = &open_log; });
    s.Steps(2);
    shut.SetLayer(5);
    FloatingBall(s, "Ball", {-4, 1, 0}, {4, 0, 0});
    s.Steps(120);  // through both
    EXPECT_TRUE(shut_log.empty());
    EXPECT_EQ(Count(open_log, "enter"), 1);
    EXPECT_EQ(Count(open_log, "exit"), 1);
}

}  // namespace
}  // namespace stunt
