/*
 * Drives a simulated vehicle through a physics scene and checks drag, braking, speed limits,
 * steering, engine start, input mapping, tuning and the camera that follows it. The shared fixture
 * settles the car on the ground with external input on, so a test writes the pedal and steering
 * fields, advances some steps and reads the motion back. The input mapping tests turn external
 * input off, and the controller then fills those same fields from the engine's input or the mobile
 * controls. The camera tests extend the fixture with a camera that targets the car.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include "platform/media/audio_source.h"
#include "platform/vehicle/chase_camera.h"
#include "support/physics_test_scene.h"

namespace stunt {
namespace {

using platform::MobileInputScheme;
using platform::Vec3;
using platform::VehicleController;
using platform::VehicleControllerSettings;

class VehicleOnGround : public ::testing::Test {
  protected:
    VehicleOnGround() {
        s.Ground();
        car = &s.Vehicle({0, 0.4f, 0});
        // With this on, the controller leaves the pedal and steering fields as the test wrote
        // them; with it off, the next step overwrites them from the input source.
        car->externalInput = true;
        // Lets the car settle onto its wheels, so that ground contact exists before the test body
        // begins.
        s.Steps(25);
    }
    VehicleControllerSettings& settings() { return VehicleControllerSettings::Of(s.f.engine()); }
    // Full throttle for a while, so that the vehicle rolls forward at speed.
    void GetGoing(int steps = 75) {
        car->throttleInput = 1;
        s.Steps(steps);
    }

    // Owns the vehicle that car points to, so car is valid only as long as this scene.
    testing::PhysicsScene s;
    VehicleController* car = nullptr;
};

TEST_F(VehicleOnGround, DragRuleOnEveryInputStep) {
    bool in_zone = false;
    // The hook refers to the local flag, so changing in_zone in the loop is enough to change its
    // answer.
    settings().inBrakeZone = [&] { return in_zone; };
    struct Case {
        const char* what;
        bool zone;
        float throttle;
        bool moving;
        float drag;
    };
    // The order of precedence is brake zone (0.5), then coasting forward on the ground (1.0), then
    // the low drag (0.05). The row at 0.1 pins the edge: exactly 0.1 still counts as no throttle.
    const Case cases[] = {
        {"brake zone beats everything", true, 1.0f, true, 0.5f},
        {"brake zone while coasting", true, 0.0f, true, 0.5f},
        {"coasting forward on the ground", false, 0.0f, true, 1.0f},
        {"throttle at 0.1 still coasts", false, 0.1f, true, 1.0f},
        {"driving", false, 0.5f, true, 0.05f},
        {"standing still", false, 0.0f, false, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Velocity is set directly because the rows share one car: whatever the previous row's
        // drag did to it, a moving row starts at exactly 10 m/s forward.
        car->rigid()->SetVelocity(c.moving ? car->transform().forward() * 10.0f : Vec3{});
        in_zone = c.zone;
        car->throttleInput = c.throttle;
        s.Steps(1);
        EXPECT_FLOAT_EQ(car->rigid()->drag(), c.drag);
    }
}

// This is the input of the coasting row above, which gives 1.0 on the ground; without wheel
// contact the drag falls back to 0.05.
TEST_F(VehicleOnGround, CoastingInReverseOrInTheAirUsesTheLowDrag) {
    GetGoing();
    car->throttleInput = 0;
    car->transform().SetPosition({0, 30, 0});  // airborne
    s.Steps(2);                                // the input step reads the wheels of the step before
    EXPECT_FLOAT_EQ(car->rigid()->drag(), 0.05f);
}

// The brake pedal doubles as reverse once the car stands still. Pressing the throttle while
// rolling backwards must first stop that roll and then flip direction back to 1, so the second run
// of 100 steps covers both phases.
TEST_F(VehicleOnGround, BrakeReversesAtAStandstill) {
    car->brakeInput = 1;
    s.Steps(100);
    EXPECT_EQ(car->direction(), -1);
    EXPECT_LT(car->forwardSpeed(), -5.0f);
    // Speed has no sign, unlike forwardSpeed, so it can be compared with the reverse limit; 1 km/h
    // of overshoot is allowed.
    EXPECT_LE(car->speed(), car->tuning.reverseTopSpeed + 1.0f);
    car->brakeInput = 0;
    car->throttleInput = 1;
    s.Steps(100);
    EXPECT_EQ(car->direction(), 1);
    EXPECT_GT(car->forwardSpeed(), 5.0f);
}

TEST_F(VehicleOnGround, TopSpeedIsHeldAndReportedInKmh) {
    car->tuning.topSpeed = 60;
    // Long enough to settle at the limit. The accepted band is 55 to 61, so the car may hover a
    // little below 60 but hardly pass it.
    GetGoing(600);
    EXPECT_NEAR(car->speed(), 58.0f, 3.0f);
    // The body's velocity is in m/s, and the reported speed is its length times 3.6: about 16.1
    // m/s reads as 58 km/h.
    EXPECT_NEAR(car->speed(), car->rigid()->velocity().Length() * 3.6f, 1e-3f);
    EXPECT_EQ(car->topSpeed(), 60.0f);
}

TEST_F(VehicleOnGround, BrakesAndHandbrakeStopTheVehicle) {
    // Pointers to members let one body test both pedals on the same car.
    for (float VehicleController::*pedal :
         {&VehicleController::brakeInput, &VehicleController::handbrakeInput}) {
        GetGoing();
        // Without real speed at this point, the check for a near stop below would pass without any
        // braking.
        ASSERT_GT(car->forwardSpeed(), 30.0f);
        car->throttleInput = 0;
        car->*pedal = 1;
        // The minimum is tracked because the final speed proves nothing for the brake pedal, which
        // by then has the car moving backwards.
        float slowest = car->speed();
        for (int i = 0; i < 200; ++i) {
            s.Steps(1);
            slowest = std::min(slowest, car->speed());
        }
        EXPECT_LT(slowest, 1.0f);  // the brake pedal then reverses; the handbrake holds
        car->*pedal = 0;
        // Removes the reverse roll left by the brake pedal, so the handbrake pass also accelerates
        // from rest.
        car->rigid()->SetVelocity({});
    }
    EXPECT_LT(car->speed(), 1.0f);
}

TEST_F(VehicleOnGround, PositiveSteeringTurnsRight) {
    GetGoing(50);
    car->steerInput = 1;
    s.Steps(50);
    EXPECT_GT(car->transform().position().x, 1.0f);
    // The two bounds accept only a right turn: a left turn would read as a negative angle or as
    // one close to 360, depending on how angles wrap, and fails either way.
    const float heading = car->transform().eulerAngles().y;
    EXPECT_GT(heading, 10.0f);
    EXPECT_LT(heading, 180.0f);
}

// The throttle stays pressed throughout, so the engine flag alone decides whether the car moves.
// The delay is bracketed: still off after 0.9 s, on after 1.1 s.
TEST_F(VehicleOnGround, EngineOffDoesNotDriveAndTheDelayedStartRunsAfterASecond) {
    car->engineRunning = false;
    car->throttleInput = 1;
    s.Steps(50);
    EXPECT_LT(car->speed(), 0.5f);
    car->StartEngineDelayed();
    s.f.StepSeconds(0.9f);
    EXPECT_FALSE(car->engineRunning);
    s.f.StepSeconds(0.2f);
    EXPECT_TRUE(car->engineRunning);
    s.Steps(50);
    EXPECT_GT(car->speed(), 5.0f);
}

TEST_F(VehicleOnGround, TheDelayedStartWaitsWhileTheGameIsFrozen) {
    car->engineRunning = false;
    car->StartEngineDelayed();
    s.f.engine().time().SetTimeScale(0);
    // Three seconds of frames add nothing to the delay at time scale 0; a delay counted in real
    // time would have ended here.
    s.f.StepSeconds(3.0f);
    EXPECT_FALSE(car->engineRunning);
    s.f.engine().time().SetTimeScale(1);
    s.f.StepSeconds(1.1f);
    EXPECT_TRUE(car->engineRunning);
}

// Resetting the panel turns auto braking on again and goes through the same hook, hence false
// followed by true.
TEST_F(VehicleOnGround, AutoBrakingPanelWritesThroughTheHook) {
    std::vector<bool> written;
    settings().setAutoBraking = [&](bool on) { written.push_back(on); };
    settings().SetAutoBraking(false);
    settings().ResetPanelSettings();
    EXPECT_EQ(written, (std::vector<bool>{false, true}));
}

TEST_F(VehicleOnGround, EngineSoundTakesTheSavedSoundVolumeAtCreation) {
    // Must be saved before the vehicle is created, because the controller reads it at that moment
    // only.
    s.f.engine().preferences().SetFloat("Sound", 0.3f);
    auto& other = s.Vehicle({10, 0.4f, 0});
    // The source is added after the controller, and the volume of 0.3 still reaches it by the end
    // of the step below.
    other.gameObject().AddComponent<platform::AudioSource>();
    EXPECT_FLOAT_EQ(other.engineSoundVolume, 0.3f);
    s.f.engine().preferences().SetFloat("Sound", 0.9f);  // later changes are the game's to pass on
    s.Steps(1);
    EXPECT_FLOAT_EQ(other.engineSoundVolume, 0.3f);
    EXPECT_FLOAT_EQ(other.gameObject().GetComponent<platform::AudioSource>()->volume, 0.3f);
    // A damaged saved value cannot push the volume out of range.
    s.f.engine().preferences().SetFloat("Sound", 7.0f);
    EXPECT_FLOAT_EQ(s.Vehicle({20, 0.4f, 0}).engineSoundVolume, 1.0f);
}

TEST_F(VehicleOnGround, EachInputSchemeMapsItsOwnRawInput) {
    car->externalInput = false;
    settings().controllerType = platform::ControllerType::Mobile;
    struct Case {
        MobileInputScheme scheme{};
        platform::MobileControls raw;
        float tilt = 0;
        float steer = 0;
    };
    platform::MobileControls right_button;
    right_button.right = true;
    right_button.gas = true;
    platform::MobileControls wheel;
    // Half lock at 135 degrees makes full lock 270, so this angle steers -135 / 270 = -0.5.
    wheel.wheelAngle = -135;  // half lock to the left
    wheel.gas = true;
    platform::MobileControls pedals_only;
    pedals_only.gas = true;
    // Several rows carry input that the active scheme must ignore, such as a tilt of 0.9 while a
    // wheel or buttons are in use. In the Gyro rows a tilt of 0.25 steers 0.5, and -3 stops at the
    // limit of -1.
    const Case cases[] = {
        {MobileInputScheme::TouchScreen, right_button, 0.0f, 1.0f},
        {MobileInputScheme::TouchScreen, wheel, 0.9f, 0.0f},  // wheel and tilt ignored
        {MobileInputScheme::SteeringWheel, wheel, 0.9f, -0.5f},
        {MobileInputScheme::SteeringWheel, right_button, 0.0f, 0.0f},  // buttons do not steer
        {MobileInputScheme::Gyro, pedals_only, 0.25f, 0.5f},
        {MobileInputScheme::Gyro, pedals_only, -3.0f, -1.0f},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scheme));
        settings().mobileInputScheme = c.scheme;
        // Replaces the whole set of controls, so no button stays pressed from the row before.
        settings().mobile = c.raw;
        s.f.engine().input().SetTilt(c.tilt);
        s.Steps(1);
        EXPECT_FLOAT_EQ(car->steerInput, c.steer);
        EXPECT_FLOAT_EQ(car->throttleInput, 1.0f);
    }
    // Clears the gas left by the last row, which is what lets the throttle fall to 0 below.
    settings().mobile = {};
    settings().mobile.brake = true;
    settings().mobile.handbrake = true;
    s.Steps(1);
    EXPECT_EQ(car->throttleInput, 0.0f);
    EXPECT_EQ(car->brakeInput, 1.0f);
    EXPECT_EQ(car->handbrakeInput, 1.0f);
}

TEST_F(VehicleOnGround, KeyboardControllerReadsTheDrivingControls) {
    // The controller type is left at its default here, unlike in the mobile test.
    car->externalInput = false;
    s.f.engine().input().driving().throttle = 0.7f;
    s.f.engine().input().driving().steering = -0.4f;
    s.Steps(1);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.7f);
    EXPECT_FLOAT_EQ(car->steerInput, -0.4f);
}

TEST(VehicleTuning, TuningSetsMakeVehiclesDiffer) {
    // Builds a new scene per call, so the runs share nothing but the number of steps. The tuning
    // changes after the vehicle exists, which works for engineForce but not for mass.
    auto drive = [](auto tune) {
        testing::PhysicsScene s;
        s.Ground();
        auto& car = s.Vehicle({0, 0.4f, 0});
        tune(car.tuning);
        car.externalInput = true;
        car.throttleInput = 1;
        s.Steps(150);
        return car.speed();
    };
    const float base = drive([](platform::VehicleTuning&) {});
    const float strong = drive([](platform::VehicleTuning& t) { t.engineForce *= 2; });
    EXPECT_GT(strong, base * 1.3f);
    // Mass is read at creation: set through the configure callback.
    testing::PhysicsScene s;
    auto& heavy = s.f.Create("Heavy").AddComponent<VehicleController>(
        [](VehicleController& v) { v.tuning.mass = 3000; });
    EXPECT_FLOAT_EQ(heavy.rigid()->mass(), 3000.0f);
}

TEST(VehicleTuning, ARejectedTuningLeavesTheVehicleInactiveWithALogLine) {
    testing::PhysicsScene s;
    auto& car = s.f.Create("Car").AddComponent<VehicleController>(
        [](VehicleController& v) { v.tuning.wheelRadius = -1; });
    s.Steps(5);
    EXPECT_FALSE(car.ready());
    // A rejected vehicle gets no body at all, so code that may meet one has to check ready() or
    // the pointer before using rigid().
    EXPECT_EQ(car.rigid(), nullptr);
    EXPECT_TRUE(
        s.f.engine().log().Contains("Vehicle 'Car': tuning rejected: wheelRadius must be above 0"));
    platform::VehicleTuning nan_mass;
    // NaN makes every ordered comparison false, so a check of the form mass <= 0 would let it
    // through; Problem() has to reject it as well.
    nan_mass.mass = std::nanf("");
    EXPECT_EQ(nan_mass.Problem(), "mass must be above 0");
}

TEST_F(VehicleOnGround, WheelsIgnoreLowTriggerVolumes) {
    // The trigger lies across the car's path. Wheel contact has to skip it, so the car gets past z
    // = 12 and still rides at its usual height.
    s.Box("Low sensor", {0, 0.1f, 10}, {6, 0.2f, 6}, true);
    GetGoing(120);
    EXPECT_GT(car->transform().position().z, 12.0f);
    EXPECT_NEAR(car->transform().position().y, 0.33f, 0.05f);  // on the ground, not the sensor
    EXPECT_TRUE(car->grounded());
}

// ---------------------------------------------------------------- chase camera

class ChaseCameraTest : public VehicleOnGround {
  protected:
    // The base constructor has already settled the car, so the target exists. The single step puts
    // the camera in its place behind the car, where the first test expects it at once.
    ChaseCameraTest() {
        cam = &s.f.Create("Camera").AddComponent<platform::ChaseCamera>(
            [&](platform::ChaseCamera& c) { c.target = &car->gameObject(); });
        s.Steps(1);
    }
    Vec3 CamPos() { return cam->transform().position(); }
    platform::ChaseCamera* cam = nullptr;
};

TEST_F(ChaseCameraTest, FollowsBehindSmoothly) {
    const Vec3 car_at = car->transform().position();
    EXPECT_NEAR(CamPos().z, car_at.z - cam->distance, 0.1f);
    EXPECT_NEAR(CamPos().y, car_at.y + cam->height, 0.1f);
    // A sudden jump of the target: the camera closes in over several frames, not at once.
    car->transform().Translate({0, 0, 20});
    s.f.Step(1);
    // How far the camera still is from its ideal place. The jump makes this 20, and a value above
    // 10 after one frame means that less than half was covered.
    const float gap = car->transform().position().z - cam->distance - CamPos().z;
    EXPECT_GT(gap, 10.0f);
    s.f.StepSeconds(2.0f);
    EXPECT_NEAR(CamPos().z, car->transform().position().z - cam->distance, 0.5f);
    // Looking at the car.
    EXPECT_GT(platform::Dot(cam->transform().forward(),
                            (car->transform().position() - CamPos()).Normalized()),
              0.95f);
}

TEST_F(ChaseCameraTest, FixedModeViewsFromTheScenesFixedPoint) {
    auto& point = s.f.Create("FixedCam");
    // The camera is never handed this object; it finds the point through this component.
    point.AddComponent<platform::FixedCameraPoint>();
    point.transform().SetPosition({15, 5, 0});
    cam->SetMode(platform::ChaseCamera::Mode::Fixed);
    s.f.Step(1);
    // The position is compared exactly, since fixed mode takes it over without smoothing; only the
    // rotation still follows the car.
    EXPECT_EQ(CamPos(), (Vec3{15, 5, 0}));
    point.transform().SetPosition({-5, 8, 3});  // the scene moves the point
    s.f.Step(1);
    EXPECT_EQ(CamPos(), (Vec3{-5, 8, 3}));
    EXPECT_GT(platform::Dot(cam->transform().forward(),
                            (car->transform().position() - CamPos()).Normalized()),
              0.95f);
}

TEST_F(ChaseCameraTest, SwitchedOffItStaysWhereItIs) {
    cam->SetEnabled(false);
    const Vec3 before = CamPos();
    car->transform().Translate({0, 0, 20});
    // A second is time enough for an enabled camera to close most of the gap, so an unchanged
    // position shows that it did not run.
    s.f.StepSeconds(1.0f);
    EXPECT_EQ(CamPos(), before);
}

}  // namespace
}  // namespace stunt
