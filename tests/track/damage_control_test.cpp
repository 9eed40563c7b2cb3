#include "track/damage_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/data_storage.h"
#include "platform/media/widgets.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::DamageControl;
using game::DataStorage;

// A damaging object off the track; tests touch it directly, at a speed they set exactly.
class Damage : public ::testing::Test {
  protected:
    TrackScene game;
    DamageControl& damage = game.f.Create("Wall").AddComponent<DamageControl>();

    // Returns the speed of the contact: the nearest to kmh the vehicle can report.
    float Contact(float kmh, bool above = false) {
        const float speed = game.SetSpeed(kmh, above);
        damage.OnCollisionStay(platform::Collision{});
        return speed;
    }
    float health() { return game.main().health; }
    float bar() { return game.ui().HealthBar->fillAmount; }
};

// 15 km/h itself cannot be reported: the boundary is the nearest speeds on either side of it.
TEST_F(Damage, HurtsOnlyAboveFifteenByATenthOfTheSpeed) {
    struct Case {
        float speed;
        bool above;
        float health;
    };
    for (const Case& c :
         {Case{15, false, 100}, Case{15, true, 98.5f}, Case{40, false, 96}, Case{120, false, 88}}) {
        SCOPED_TRACE(::testing::Message() << c.speed << (c.above ? " and a bit" : ""));
        game.main().health = 100;
        game.ui().HealthBar->fillAmount = 1;
        game.StepSeconds(0.6f);  // past any cool-down
        const float speed = Contact(c.speed, c.above);
        EXPECT_NEAR(speed, c.speed, 1e-5f);
        EXPECT_NEAR(health(), c.health, 1e-4f);
        EXPECT_NEAR(bar(), c.health / 100, 1e-6f);
    }
}

TEST_F(Damage, HurtsAtMostOncePerHalfSecondOfGameTime) {
    Contact(40);
    Contact(40);
    EXPECT_EQ(health(), 96);
    game.Step(29);  // 0.483 s
    Contact(40);
    EXPECT_EQ(health(), 96);
    game.Step(2);  // 0.517 s
    Contact(40);
    EXPECT_EQ(health(), 92);

    // Paused, the cool-down holds.
    game.engine().time().SetTimeScale(0);
    game.StepSeconds(2);
    Contact(40);
    EXPECT_EQ(health(), 92);
    game.engine().time().SetTimeScale(1);
    game.StepSeconds(0.55f);
    Contact(40);
    EXPECT_EQ(health(), 88);
}

TEST_F(Damage, EmptyHealthOpensTheOfferAndFurtherContactsDoNothing) {
    game.main().health = 3;
    Contact(40);
    EXPECT_NEAR(health(), -1, 1e-5f);
    EXPECT_LE(bar(), 0);
    EXPECT_TRUE(DataStorage::Level_Fail);
    EXPECT_TRUE(game.ui().HealthVideo->activeSelf());
    game.StepSeconds(0.6f);
    Contact(40);
    EXPECT_NEAR(health(), -1, 1e-5f);
}

TEST_F(Damage, QuietWhileTheRunIsOverOrHalted) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "level complete" : "offer open");
        DataStorage::level_complete = complete;
        DataStorage::Level_Fail = !complete;
        Contact(80);
        EXPECT_EQ(health(), 100);
        EXPECT_EQ(bar(), 1);
    }
    // Nothing was spent on the quiet contacts: the first one after the halt hurts at once.
    DataStorage::Level_Fail = false;
    Contact(80);
    EXPECT_EQ(health(), 92);
}

// Real contacts: a box resting on the ground touches it on every step, whoever else is around;
// the player's vehicle flies past at 40 km/h without touching anything.
TEST(DamageContact, EveryPhysicsStepOfAContactCountsWhateverTouches) {
    TrackScene game;
    platform::GameObject& crate = game.f.Create("Crate");
    crate.transform().SetPosition({-20, 0.5f, -20});
    crate.AddComponent<platform::BoxCollider>();
    crate.AddComponent<platform::Rigidbody>();
    crate.AddComponent<DamageControl>();
    platform::Rigidbody& car = *game.vehicle()->rigid();
    car.SetUseGravity(false);
    game.player().transform().SetPosition({0, 20, 0});
    game.Step();
    car.SetVelocity({40 / 3.6f, 0, 0});
    game.Step(3);
    EXPECT_NEAR(game.main().health, 96, 0.05f);
    game.Step(24);
    car.SetVelocity({40 / 3.6f, 0, 0});
    game.Step(2);
    EXPECT_NEAR(game.main().health, 96, 0.05f);
    game.Step(4);
    EXPECT_NEAR(game.main().health, 92, 0.1f);
}

// Real hits on a wall: what a contact costs is the vehicle's speed as it meets the wall, a tenth of
// it in health, however hard the wall stops it; the angle does not matter, only the speed.
TEST(DamageContact, AHitCostsATenthOfTheSpeedItWasMadeAt) {
    struct Case {
        const char* what;
        float kmh;
        float degrees;  // between the vehicle's path and the wall's face
        float health;
    };
    const Case cases[] = {
        {"head-on", 40, 90, 96},        {"head-on, fast", 90, 90, 91},   {"glancing", 40, 12, 96},
        {"slow, head-on", 12, 90, 100}, {"slow, glancing", 14, 12, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackScene game;
        // A long wall across +z, in the air where nothing else is; the vehicle's nearest corner
        // starts 0.3 m from its face, so that drag takes nothing worth counting before the hit.
        platform::GameObject& wall = game.f.Create("Wall");
        wall.transform().SetPosition({-20, 20, 6});
        wall.AddComponent<platform::BoxCollider>([](platform::BoxCollider& box) {
            box.size = {60, 6, 1};
        });
        wall.AddComponent<DamageControl>();
        platform::VehicleController& vehicle = *game.vehicle();
        const float heading = (c.degrees - 90) * platform::kDegToRad;
        const platform::Vec3 half = vehicle.tuning.chassisSize * 0.5f;
        const float reach = half.x * std::fabs(std::sin(heading)) + half.z * std::cos(heading);
        platform::Rigidbody& car = *vehicle.rigid();
        car.SetUseGravity(false);
        game.player().transform().SetPositionAndRotation(
            {-20, 19.5f, 5.5f - reach - 0.3f}, platform::Quat::Euler(0, c.degrees - 90, 0));
        game.Step();
        const float rad = c.degrees * platform::kDegToRad;
        car.SetVelocity(platform::Vec3{-std::cos(rad), 0, std::sin(rad)} * (c.kmh / 3.6f));
        game.StepSeconds(0.3f / (c.kmh / 3.6f * std::sin(rad)) + 0.15f);  // inside the cool-down
        EXPECT_NEAR(game.main().health, c.health, 0.1f);
        EXPECT_LT(game.player().transform().position().z, 5.5f);  // the wall held it
    }
}

}  // namespace
}  // namespace stunt::testing
