#include "content/wheel_effects.h"

#include <gtest/gtest.h>

#include <memory>

#include "authored_gameplay.h"
#include "content/particle_pool.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/renderer.h"
#include "platform/physics/rigidbody.h"

namespace stunt::content {
namespace {

// Steps until `happened` or `seconds` of game time have gone; whether it happened.
template <class Happened>
bool StepUntil(Gameplay& g, float seconds, Happened happened) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        g.f.Step();
        if (happened()) return true;
    }
    return false;
}

// A pool never holds more than it made: a new particle takes the oldest one's place. Each wears
// its looks in turn as it ages, and hides when its life is over.
TEST(ParticlePool, ReusesTheOldestAndWearsItsLooksByAge) {
    testing::EngineFixture f;
    platform::GameObject& holder = f.scene().CreateObject("Holder");
    auto young = std::make_shared<platform::Material>("Young");
    auto old = std::make_shared<platform::Material>("Old");
    ParticlePool pool;
    pool.Make(holder, "Bit", 3,
              {.shape = platform::MeshShape::Box, .ages = {young, old}, .gravity = 0, .drag = 0});
    for (int i = 0; i < 5; ++i)
        pool.Emit({.at = {static_cast<float>(i), 0, 0},
                   .velocity = {},
                   .lifetime = 1,
                   .size = 1,
                   .endSize = 1});
    EXPECT_EQ(pool.live(), 3u);
    const auto bits = holder.GetComponentsInChildren<platform::Renderer>(true);
    ASSERT_EQ(bits.size(), 3u);
    // The first two were taken over by the fourth and fifth.
    EXPECT_EQ(bits[0]->transform().position().x, 3);
    EXPECT_EQ(bits[1]->transform().position().x, 4);
    EXPECT_EQ(bits[0]->material(), young);
    pool.Step(0.6f);
    EXPECT_EQ(bits[0]->material(), old);
    pool.Step(0.5f);
    EXPECT_EQ(pool.live(), 0u);
    for (const platform::Renderer* r : bits)
        EXPECT_FALSE(r->gameObject().activeSelf());
}

// In a level: wheels sliding in a handbrake turn throw dust, a drop onto the road puffs dust
// from the wheels, and a body scraping along something throws sparks (a hit straight into it
// does not); each dies out and leaves its props hidden.
TEST(WheelEffects, SlidesLandingsAndScrapesThrowDustAndSparksThatDieOut) {
    Gameplay g(0);
    g.StartRun();
    auto* effects = g.f.engine().FindObjectOfType<WheelEffects>();
    ASSERT_NE(effects, nullptr);
    platform::VehicleController* car = g.main().PlayerController();
    ASSERT_NE(car, nullptr);
    auto* scrapes = car->gameObject().GetComponent<ScrapeSparks>();
    ASSERT_NE(scrapes, nullptr);
    car->externalInput = true;

    auto died_out = [&] {
        g.f.StepSeconds(2);
        EXPECT_EQ(effects->puffsOut(), 0u);
        EXPECT_EQ(effects->sparksOut(), 0u);
        for (const platform::Renderer* r :
             effects->gameObject().GetComponentsInChildren<platform::Renderer>(true))
            EXPECT_FALSE(r->gameObject().activeSelf()) << r->name();
    };

    // Driving straight on raises nothing.
    car->throttleInput = 1;
    EXPECT_FALSE(StepUntil(g, 2, [&] { return effects->puffsOut() > 0; }));
    // A handbrake turn at speed.
    car->handbrakeInput = 1;
    car->steerInput = 1;
    EXPECT_TRUE(StepUntil(g, 2, [&] { return effects->puffsOut() > 0; }));
    car->throttleInput = car->handbrakeInput = car->steerInput = 0;
    car->brakeInput = 1;
    StepUntil(g, 3, [&] { return car->speed() < 1; });
    died_out();

    // Dropped from 5 m.
    car->brakeInput = 0;
    platform::Transform& body = car->transform();
    body.SetPosition(body.position() + platform::Vec3{0, 5, 0});
    EXPECT_TRUE(StepUntil(g, 3, [&] { return effects->puffsOut() >= 4; }));
    died_out();

    // Scraping sideways along a floor at 10 m/s, then driving straight into it.
    platform::Collision scrape;
    scrape.relativeVelocity = {-10, 0, 0};
    scrape.contacts.push_back({body.position(), {0, 1, 0}, 0});
    scrapes->OnCollisionStay(scrape);
    EXPECT_GT(effects->sparksOut(), 0u);
    died_out();
    platform::Collision head_on = scrape;
    head_on.relativeVelocity = {0, 10, 0};
    scrapes->OnCollisionStay(head_on);
    EXPECT_EQ(effects->sparksOut(), 0u);
}

}  // namespace
}  // namespace stunt::content
