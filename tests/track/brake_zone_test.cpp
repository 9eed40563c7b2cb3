#include "track/brake_zone.h"

#include <gtest/gtest.h>

#include "core/data_storage.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::BrakeZone;
using game::DataStorage;
using platform::Vec3;

// A brake zone off the level's start and a vehicle whose top speed is 120. Stay and exit tests
// are made directly, at a speed the test sets exactly.
class Brake : public ::testing::Test {
  protected:
    TrackScene game;
    BrakeZone& zone = MakeZone();

    BrakeZone& MakeZone() {
        BrakeZone& z =
            game.Volume<BrakeZone>("BrakeZone", TrackScene::kSpot, [](BrakeZone&) {}, {10, 4, 10});
        z.gameObject().AddComponent<platform::Renderer>();  // the zone's editor mesh
        return z;
    }

    void SetUp() override {
        game.vehicle()->tuning.topSpeed = 120;
        game.Step();  // the zone's start
    }
    platform::Collider& car() { return *game.player().GetComponent<platform::Collider>(); }
    void Stay(float kmh, bool above = false) {
        game.SetSpeed(kmh, above);
        zone.OnTriggerStay(car());
    }
};

TEST_F(Brake, HidesItsMeshAndTakesThePlayersVehicle) {
    EXPECT_FALSE(zone.GetComponent<platform::Renderer>()->enabled());
    EXPECT_EQ(zone.car.get(), game.vehicle());
}

// Braking starts above half the top speed and ends below a third; in between the flag holds.
// The vehicle reports |v| * 3.6 in floats: 40 is possible, 60 is not, so half the top speed is
// met by the nearest speeds either side of it.
TEST_F(Brake, SpeedTableOfOneRunThroughTheZone) {
    struct Case {
        float kmh;
        bool above;  // the nearest reportable speed above kmh, else at most kmh
        bool braking;
    };
    const Case run[] = {
        {45, false, false},  // entering between a third and a half: no braking
        {60, false, false},  // just below half
        {60, true, true},    // just above half
        {61, false, true},     {50, false, true},
        {40, false, true},  // a third exactly is not below it
        {39.9f, false, false}, {45, false, false},
        {61, false, true},
    };
    for (const Case& c : run) {
        SCOPED_TRACE(::testing::Message() << c.kmh << (c.above ? " and a bit" : ""));
        Stay(c.kmh, c.above);
        EXPECT_NEAR(game.vehicle()->speed(), c.kmh, 1e-5f);
        EXPECT_EQ(DataStorage::InBrakezone, c.braking);
    }
}

TEST_F(Brake, LeavingTheZoneEndsBrakingAtAnySpeed) {
    for (float kmh : {100.0f, 50.0f, 0.0f}) {
        SCOPED_TRACE(kmh);
        DataStorage::InBrakezone = true;
        game.SetSpeed(kmh);
        zone.OnTriggerExit(car());
        EXPECT_FALSE(DataStorage::InBrakezone);
    }
}

TEST_F(Brake, WithoutAutoBrakingTheFlagIsLeftAsItWas) {
    DataStorage::AutoBraking = false;
    Stay(100);
    EXPECT_FALSE(DataStorage::InBrakezone);
    DataStorage::InBrakezone = true;
    Stay(10);
    zone.OnTriggerExit(car());
    EXPECT_TRUE(DataStorage::InBrakezone);
    // Back on, the next stay below a third clears it.
    DataStorage::AutoBraking = true;
    Stay(10);
    EXPECT_FALSE(DataStorage::InBrakezone);
}

TEST_F(Brake, OtherBodiesAreIgnored) {
    platform::GameObject& other = game.Stranger({0, 30, 0});
    game.SetSpeed(100);
    zone.OnTriggerStay(*other.GetComponent<platform::Collider>());
    EXPECT_FALSE(DataStorage::InBrakezone);
    DataStorage::InBrakezone = true;
    zone.OnTriggerExit(*other.GetComponent<platform::Collider>());
    EXPECT_TRUE(DataStorage::InBrakezone);
}

// Through the physics world and the vehicle's drag rule.
TEST_F(Brake, AFastVehicleInTheZoneGetsTheBrakeZoneDragUntilItLeaves) {
    platform::Rigidbody& body = *game.vehicle()->rigid();
    game.SetSpeed(100);
    game.Drive(TrackScene::kSpot);
    EXPECT_TRUE(DataStorage::InBrakezone);
    game.StepSeconds(0.05f);
    EXPECT_EQ(body.drag(), 0.5f);

    game.Drive({0, 3, -30});
    EXPECT_FALSE(DataStorage::InBrakezone);
    game.StepSeconds(0.05f);
    EXPECT_NE(body.drag(), 0.5f);
}

}  // namespace
}  // namespace stunt::testing
