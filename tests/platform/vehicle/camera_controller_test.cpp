/*
 * Checks how CameraController places a camera relative to a target, either on its pose at once or
 * by closing the gap over time. Rig puts the camera at the origin and hangs the anchor on a turned
 * vehicle, so a correct result needs the anchor's world pose and not its local one. Tests change
 * the mode, target or time scale, step the engine and compare the camera with poses worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vehicle/camera_controller.h"
#include "support/engine_fixture.h"

namespace stunt::platform {
namespace {

using testing::EngineFixture;

constexpr float kTolerance = 1e-3f;

// A camera at the origin and a view anchor carried by a vehicle that stands turned at (10, 2, 0).
struct Rig {
    EngineFixture f;
    GameObject& vehicle = f.Create("Vehicle");
    GameObject& anchor = f.Create("Anchor", &vehicle);
    GameObject& camera = f.Create("Camera");
    CameraController& controller = camera.AddComponent<CameraController>();

    explicit Rig(CameraMode mode) {
        vehicle.transform().SetPosition({10, 2, 0});
        vehicle.transform().SetEulerAngles({0, 90, 0});
        // The vehicle's yaw of 90 degrees turns 4 behind into -4 along x, so the anchor's world
        // position is (10 - 4, 2 + 1, 0) = (6, 3, 0).
        anchor.transform().SetLocalPosition({0, 1, -4});  // behind and above the vehicle
        controller.mode = mode;
        controller.target = &anchor;
    }
    Vec3 at() const { return camera.transform().position(); }
    // The angle between the two whole rotations, so a difference about any axis shows.
    float angleToAnchor() const {
        return Angle(camera.transform().rotation(), anchor.transform().rotation());
    }
};

TEST(CameraController, FixedModeTakesTheAnchorsWorldPoseEveryFrame) {
    Rig rig(CameraMode::Fixed);
    rig.f.Step();
    EXPECT_LT(Distance(rig.at(), {6, 3, 0}), kTolerance);
    EXPECT_LT(rig.angleToAnchor(), 0.01f);

    rig.vehicle.transform().SetPosition({20, 2, 5});
    rig.vehicle.transform().SetEulerAngles({0, 180, 0});
    // Turned by 180 degrees, behind is now +z, which puts the anchor at (20, 2 + 1, 5 + 4).
    rig.f.Step();
    EXPECT_LT(Distance(rig.at(), {20, 3, 9}), kTolerance);
    EXPECT_LT(rig.angleToAnchor(), 0.01f);
}

TEST(CameraController, SmoothFollowClosesTheGapAtItsRateWhateverTheFrameRate) {
    Rig rig(CameraMode::SmoothFollow);
    const Vec3 goal{6, 3, 0};
    // About 0.549 of the gap is left after 0.1 s, so the camera is near (2.71, 1.35, 0).
    rig.f.Step(1, 0.1f);
    // After t seconds exp(-6 t) of the gap is left.
    EXPECT_LT(Distance(rig.at(), goal * (1 - std::exp(-0.6f))), kTolerance);
    float turned = rig.angleToAnchor();
    EXPECT_GT(turned, 1.0f) << "still turning";
    EXPECT_LT(turned, 90.0f);

    Rig fine(CameraMode::SmoothFollow);
    // Four frames of 0.025 s leave exp(-0.15) each, and their product is the same exp(-0.6). A
    // fixed share per frame would give a different place.
    fine.f.Step(4, 0.025f);
    EXPECT_LT(Distance(fine.at(), rig.at()), kTolerance);
    EXPECT_NEAR(fine.angleToAnchor(), turned, 0.05f);

    // Three more seconds leave exp(-18) of the gap, far below the tolerance.
    rig.f.StepSeconds(3);
    EXPECT_LT(Distance(rig.at(), goal), kTolerance);
    EXPECT_LT(rig.angleToAnchor(), 0.1f);
}

TEST(CameraController, SmoothFollowHoldsWhileTheGameIsPaused) {
    Rig rig(CameraMode::SmoothFollow);
    // No game time passes, so exp(0) = 1 and the whole gap is left however many frames run.
    rig.f.engine().time().SetTimeScale(0);
    rig.f.Step(10);
    EXPECT_LT(Distance(rig.at(), {0, 0, 0}), kTolerance);
}

TEST(CameraController, SwitchedOffItLeavesTheCameraAlone) {
    Rig rig(CameraMode::Fixed);
    rig.controller.SetEnabled(false);
    rig.f.Step(5);
    EXPECT_LT(Distance(rig.at(), {0, 0, 0}), kTolerance);

    // Enabled again, it takes up the anchor's pose in the next frame, which shows that the camera
    // stood still because of the switch.
    rig.controller.SetEnabled(true);
    rig.f.Step();
    EXPECT_LT(Distance(rig.at(), {6, 3, 0}), kTolerance);
}

TEST(CameraController, ModeChangeTrailsFromTheFixedPoseToTheNewTarget) {
    Rig rig(CameraMode::Fixed);
    GameObject& other = rig.f.Create("Other", &rig.vehicle);
    other.transform().SetLocalPosition({0, 1, 4});  // world (14, 3, 0)
    rig.f.Step();
    EXPECT_LT(Distance(rig.at(), {6, 3, 0}), kTolerance);

    rig.controller.mode = CameraMode::SmoothFollow;
    rig.controller.target = &other;
    rig.f.Step(1, 0.1f);
    // The trail starts from where the fixed mode left the camera, not from the origin, so x is
    // about 6 + 8 * 0.451 = 9.61.
    EXPECT_LT(Distance(rig.at(), Lerp(Vec3{6, 3, 0}, Vec3{14, 3, 0}, 1 - std::exp(-0.6f))),
              kTolerance);
}

TEST(CameraController, WithoutATargetTheCameraStaysPut) {
    Rig rig(CameraMode::Fixed);
    rig.controller.target = nullptr;
    rig.f.Step(3);
    EXPECT_LT(Distance(rig.at(), {0, 0, 0}), kTolerance);

    rig.controller.target = &rig.anchor;
    rig.f.engine().Destroy(rig.anchor);
    rig.f.Step();  // destroyed at the end of this frame
    // The reference empties itself when its object is destroyed, so this ends up as the same case
    // as a null target.
    EXPECT_FALSE(rig.controller.target);
    // Moved by hand to a place the controller never chose, so any later write of an old pose would
    // show.
    rig.camera.transform().SetPosition({1, 1, 1});
    rig.f.Step(3);
    EXPECT_LT(Distance(rig.at(), {1, 1, 1}), kTolerance);
}

}  // namespace
}  // namespace stunt::platform
