/*
 * Drives a vehicle's brake and handbrake inputs by hand and reads the result from the _EMISSION
 * keyword of a shared material. Each parameter set goes through dark, pressed and released in one
 * engine, so the light has to go out again as well as come on. A separate test covers an object
 * that has no vehicle controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/media/material.h"
#include "platform/vehicle/vehicle_controller.h"
#include "presentation/glow_brake_light.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::Material;
using platform::VehicleController;

struct BrakeCase {
    float brake;
    float handbrake;
    bool glows;
};

class BrakeLight : public ::testing::TestWithParam<BrakeCase> {};

TEST_P(BrakeLight, GlowsFromHalfBrakeOrHalfHandbrake) {
    const BrakeCase& c = GetParam();
    testing::EngineFixture f;
    auto material = std::make_shared<Material>("BrakeLight");
    platform::GameObject& car = f.Create("Car");
    // The inputs are written directly by the test, so the controller is told that they come from
    // outside.
    VehicleController& vehicle =
        car.AddComponent<VehicleController>([](VehicleController& v) { v.externalInput = true; });
    car.AddComponent<GlowBrakeLight>([&](GlowBrakeLight& g) { g.BrakeLightMat = material; });
    f.Step();
    EXPECT_FALSE(material->IsKeywordEnabled("_EMISSION"));
    vehicle.brakeInput = c.brake;
    vehicle.handbrakeInput = c.handbrake;
    f.Step();
    EXPECT_EQ(material->IsKeywordEnabled("_EMISSION"), c.glows);
    // Released: dark again.
    vehicle.brakeInput = vehicle.handbrakeInput = 0;
    f.Step();
    EXPECT_FALSE(material->IsKeywordEnabled("_EMISSION"));
}

// The largest float below 0.5. Together with the cases at exactly 0.5 it pins the threshold as
// inclusive.
const float kJustBelow = std::nextafter(0.5f, 0.0f);

// Two inputs just below half add up to almost 1 and still give no glow: each is compared on its
// own, not their sum.
INSTANTIATE_TEST_SUITE_P(HudBrakeLight, BrakeLight,
                         ::testing::Values(BrakeCase{0, 0, false}, BrakeCase{0.5f, 0, true},
                                           BrakeCase{0, 0.5f, true},
                                           BrakeCase{kJustBelow, 0, false},
                                           BrakeCase{0, kJustBelow, false},
                                           BrakeCase{kJustBelow, kJustBelow, false},
                                           BrakeCase{1, 1, true}, BrakeCase{0.2f, 0.9f, true}));

TEST(HudBrakeLight, WithoutVehicleStaysDark) {
    testing::EngineFixture f;
    auto material = std::make_shared<Material>("BrakeLight");
    // Switched on beforehand, so that the dark result has to come from the component and not from
    // the material's initial state.
    material->EnableKeyword("_EMISSION");
    f.Create("Prop").AddComponent<GlowBrakeLight>(
        [&](GlowBrakeLight& g) { g.BrakeLightMat = material; });
    f.Step();
    EXPECT_FALSE(material->IsKeywordEnabled("_EMISSION"));
}

}  // namespace
}  // namespace stunt::game
