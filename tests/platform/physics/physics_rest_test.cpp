// Bodies at rest stay where they rest, rays find long track pieces exactly, and contacts report
// the speed they were made at.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "support/physics_test_scene.h"

namespace stunt::platform {
namespace {

// A block resting on the ground: once settled it does not move at all, however long it rests.
TEST(PhysicsRest, ABlockAtRestStaysExactlyWhereItCameToRest) {
    testing::PhysicsScene s;
    s.Ground();
    auto& board = s.Box("Board", {0, 0.6f, 0}, {0.3f, 1.2f, 1.8f});  // thin, standing on end
    board.transform().SetEulerAngles({0, 270, 0});
    board.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(5); });
    s.Steps(150);  // settled and asleep
    const Vec3 settled = board.transform().position();
    const Quat turned = board.transform().rotation();
    s.Steps(1500);  // 30 s
    EXPECT_EQ(board.transform().position(), settled);
    EXPECT_EQ(board.transform().rotation(), turned);
    EXPECT_NEAR(settled.y, 0.6f, 0.02f);
}

// What wakes a resting body: a push, a set velocity, a teleport, the ground leaving, a wheel.
TEST(PhysicsRest, ARestingBodyWakesForEverythingThatMovesIt) {
    struct Case {
        const char* what;
        void (*act)(testing::PhysicsScene&, GameObject& block, GameObject& ground);
        float lifted;  // how far the act put it up
        bool falls;    // else it slides along x
    };
    const Case cases[] = {
        {"push",
         [](auto&, GameObject& b, auto&) {
             b.GetComponent<Rigidbody>()->AddForce({2, 0, 0}, ForceMode::VelocityChange);
         },
         0, false},
        {"velocity",
         [](auto&, GameObject& b, auto&) {
             b.GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
         },
         0, false},
        {"teleport",
         [](auto&, GameObject& b, auto&) {
             b.transform().Translate({0, 3, 0});
         },
         3, true},
        {"ground hidden", [](auto&, auto&, GameObject& g) { g.SetActive(false); }, 0, true},
        {"ground moved",
         [](auto&, auto&, GameObject& g) {
             g.transform().Translate({0, -3, 0});
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::PhysicsScene s;
        auto& ground = s.Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
        auto& block = s.Box("Block", {0, 0.5f, 0}, {1, 1, 1});
        block.AddComponent<Rigidbody>();
        s.Steps(150);
        const Vec3 rest = block.transform().position();
        c.act(s, block, ground);
        s.Steps(25);
        const Vec3 now = block.transform().position();
        if (c.falls) {
            EXPECT_LT(now.y, rest.y + c.lifted - 0.5f);
        } else {
            EXPECT_GT(now.x, rest.x + 0.3f);
        }
    }
}

// Rays meet the top of a long track piece where it is, all along it: the wheels of a vehicle
// resting in its middle stand as still as at its ends.
TEST(PhysicsRest, RaysFindTheTopOfALongPieceExactlyAllAlongIt) {
    testing::PhysicsScene s;
    auto& road = s.Box("Road", {0, -0.5f, 205}, {12, 1, 430});
    auto& slope = s.Box("Slope", {40, 2, 100}, {12, 1, 300});
    slope.transform().SetEulerAngles({-4, 0, 0});
    s.Steps(1);  // moved statics join the world in their new place at the step
    for (float z : {-9.9f, 5.0f, 60.0f, 150.0f, 200.0f, 333.3f, 419.0f}) {
        SCOPED_TRACE(z);
        RaycastHit hit;
        ASSERT_TRUE(s.world->Raycast({1.5f, 3, z}, {0, -1, 0}, 10, &hit));
        EXPECT_EQ(hit.collider, road.GetComponent<Collider>());
        EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
    }
    // Turned, the same: the top face's height at x = 40, z along the slope.
    for (float z : {0.0f, 100.0f, 230.0f}) {
        SCOPED_TRACE(z);
        RaycastHit hit;
        ASSERT_TRUE(s.world->Raycast({40, 30, z}, {0, -1, 0}, 60, &hit));
        const float rad = 4 * kDegToRad;
        const float top = 2 + (z - 100) * std::tan(rad) + 0.5f / std::cos(rad);
        EXPECT_NEAR(30 - hit.distance, top, 1e-3f);
    }
    // A ray that starts inside a piece does not see that piece.
    EXPECT_FALSE(s.world->Raycast({0, -0.5f, 200}, {0, -1, 0}, 5));
    // Nor does it see the body it is told to ignore.
    auto& block = s.Box("Block", {1.5f, 0.5f, 60}, {1, 1, 1});
    auto& body = block.AddComponent<Rigidbody>();
    RaycastHit hit;
    ASSERT_TRUE(s.world->Raycast({1.5f, 3, 60}, {0, -1, 0}, 10, &hit));
    EXPECT_EQ(hit.collider, block.GetComponent<Collider>());
    ASSERT_TRUE(s.world->Raycast({1.5f, 3, 60}, {0, -1, 0}, 10, &hit, kAllLayers, false, &body));
    EXPECT_EQ(hit.collider, road.GetComponent<Collider>());
}

// A collision reports the speed it was made at, not what the solver left of it.
TEST(PhysicsRest, ACollisionReportsTheVelocityItWasMadeWith) {
    struct Hits : Component {
        std::vector<Vec3> seen;
        void OnCollisionStay(const Collision& c) override { seen.push_back(c.relativeVelocity); }
    };
    testing::PhysicsScene s;
    auto& wall = s.Box("Wall", {5, 0, 0}, {1, 4, 4});
    Hits& hits = wall.AddComponent<Hits>();
    auto& ball = s.Ball("Ball", {0, 0, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({10, 0, 0});
    for (int i = 0; i < 40 && hits.seen.empty(); ++i)
        s.Steps(1);
    ASSERT_FALSE(hits.seen.empty());
    EXPECT_NEAR(hits.seen.front().x, 10, 0.05f);  // the ball's approach, seen from the wall
    EXPECT_LT(rb->velocity().x, 1);               // while the wall has stopped it
    EXPECT_NEAR(rb->velocityBeforeContacts().x, 10, 0.05f);
}

}  // namespace
}  // namespace stunt::platform
