// Moving floors: a kinematic deck played by an animator carries what stands on it through
// contacts, whether or not the rider is parented under the deck, and parenting never moves a
// simulated body.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/animator.h"
#include "support/physics_test_scene.h"

namespace stunt {
namespace {

using platform::Rigidbody;
using platform::Vec3;

// An 8 x 8 deck resting on the ground that, once on, rises 2 m in 2 s and then slides 3 m
// sideways in 3 s.
platform::GameObject& MovingDeck(testing::PhysicsScene& s) {
    auto& deck = s.Box("Deck", {0, 0.25f, 0}, {8, 0.5f, 8});
    deck.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetKinematic(true); });
    deck.AddComponent<platform::Animator>([](platform::Animator& a) {
        a.motion.keys = {{0, {}, {}}, {2, {0, 2, 0}, {}}, {5, {3, 2, 0}, {}}, {6, {3, 2, 0}, {}}};
        a.SetEnabled(false);
    });
    return deck;
}

// A 50 kg block, or a vehicle, standing on the deck and settled.
platform::GameObject& Rider(testing::PhysicsScene& s, bool vehicle) {
    if (vehicle) return s.Vehicle({0, 1.2f, 0}).gameObject();
    auto& block = s.Box("Block", {-2, 1.0f, 2}, {1, 1, 1});
    block.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(50); });
    return block;
}

TEST(PhysicsCarry, ADeckCarriesWhatStandsOnItTheSameWhetherParentedOrNot) {
    struct Case {
        bool vehicle;
        bool parented;
        float sideways;  // tolerance: a vehicle's tyres creep a little, as across a slope
    };
    for (const Case& c : {Case{false, false, 0.1f}, Case{false, true, 0.1f},
                          Case{true, false, 0.25f}, Case{true, true, 0.25f}}) {
        SCOPED_TRACE(std::string(c.vehicle ? "vehicle" : "block") +
                     (c.parented ? ", parented" : ", free"));
        testing::PhysicsScene s;
        s.Ground();
        auto& deck = MovingDeck(s);
        auto& rider = Rider(s, c.vehicle);
        s.Steps(40);
        const Vec3 start = rider.transform().position();
        if (c.parented) rider.transform().SetParent(&deck.transform(), true);
        deck.GetComponent<platform::Animator>()->SetEnabled(true);
        const float above_deck = start.y - deck.transform().position().y;
        // Mid-rise, at the lift's top speed: the springs gave a little as the lift sped up, but
        // the dampers work against the deck, so the vehicle does not sink into them.
        s.Steps(50);
        EXPECT_NEAR(rider.transform().position().y - deck.transform().position().y, above_deck,
                    0.1f);
        s.Steps(125);  // mid-slide, at the slide's top speed
        auto* body = rider.GetComponent<Rigidbody>();
        EXPECT_NEAR(body->velocity().x, 1.5f, 0.2f);
        EXPECT_NEAR(body->velocity().y, 0.0f, 0.1f);
        s.Steps(125);
        const Vec3 moved = rider.transform().position() - start;
        EXPECT_NEAR(moved.x, 3.0f, c.sideways);
        EXPECT_NEAR(moved.y, 2.0f, 0.05f);
        EXPECT_NEAR(moved.z, 0.0f, 0.1f);
    }
}

TEST(PhysicsCarry, ReparentingAFlyingBodyNeitherMovesNorSlowsIt) {
    testing::PhysicsScene s;
    auto& holder = s.f.Create("Holder");
    holder.transform().SetPosition({3, -2, 1});
    holder.transform().SetEulerAngles({10, 40, 0});
    auto& free = s.Ball("Free", {0, 10, 0});
    auto& moved = s.Ball("Moved", {0, 10, 5});
    free.GetComponent<Rigidbody>()->SetVelocity({1, 2, 0});
    moved.GetComponent<Rigidbody>()->SetVelocity({1, 2, 0});
    s.Steps(10);
    moved.transform().SetParent(&holder.transform(), true);
    for (int i = 0; i < 20; ++i) {
        holder.transform().Translate({0.3f, 0.1f, 0});  // a moving parent: still no push
        holder.transform().Rotate({0, 5, 0});
        s.Steps(1);
    }
    moved.transform().SetParent(nullptr, true);
    s.Steps(10);
    const Vec3 a = free.transform().position();
    const Vec3 b = moved.transform().position() - Vec3(0, 0, 5);
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
    EXPECT_NEAR(free.GetComponent<Rigidbody>()->velocity().y,
                moved.GetComponent<Rigidbody>()->velocity().y, 1e-4f);
}

TEST(PhysicsCarry, MovingTheBodyItselfUnderAParentStillTeleports) {
    testing::PhysicsScene s;
    auto& holder = s.f.Create("Holder");
    holder.transform().SetPosition({0, 5, 0});
    auto& ball = s.Ball("Ball", {0, 10, 0});
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    ball.transform().SetParent(&holder.transform(), true);
    s.Steps(1);
    ball.transform().SetLocalPosition({4, 0, 0});
    s.Steps(1);
    EXPECT_NEAR(ball.transform().position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace stunt
