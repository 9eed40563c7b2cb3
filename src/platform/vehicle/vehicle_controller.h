// What platform/vehicle owns: the vehicle controller and its tuning, the input schemes, the
// autopilot that drives a route, the arc path follower, the chase and vehicle cameras, the
// dashboard, and the wheel model that feels a moving deck (stepped by the physics world). It
// knows no game class; the game hooks in through VehicleControllerSettings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"
#include "platform/scene/input.h"
#include "platform/scene/ref.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace stunt::platform {

class Engine;
class Rigidbody;

enum class ControllerType : std::uint8_t {
    Keyboard,  // keys and the driving controls of the input
    Mobile,    // the mobile input scheme below
    Custom,    // a script sets the inputs
};

enum class MobileInputScheme : std::uint8_t {
    TouchScreen = 0,    // on-screen pedal and arrow buttons
    SteeringWheel = 1,  // an on-screen wheel turned by the thumb, pedal buttons
    Gyro = 2,           // tilting the device steers, pedal buttons
};

// Raw state of the on-screen controls, written by the mobile UI.
struct MobileControls {
    bool gas = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    bool handbrake = false;
    float wheelAngle = 0;  // degrees of the on-screen wheel, positive clockwise
};

// Settings shared by every vehicle controller of one engine, and the hooks the game installs:
// the controller knows no game class.
class VehicleControllerSettings {
  public:
    ControllerType controllerType = ControllerType::Keyboard;
    MobileInputScheme mobileInputScheme = MobileInputScheme::TouchScreen;
    MobileControls mobile;
    float steeringWheelLockAngle = 270.0f;  // on-screen wheel degrees for full lock
    float tiltSensitivity = 2.0f;           // device tilt times this is the steering input

    // True while the vehicle is inside a brake zone; read by the drag rule on every step.
    std::function<bool()> inBrakeZone;
    // Receives the auto-braking setting of the vehicle-settings panel.
    std::function<void(bool)> setAutoBraking;

    // The panel's auto-braking toggle.
    void SetAutoBraking(bool on);
    // Loading or resetting the panel's settings: auto-braking on.
    void ResetPanelSettings();

    // The engine's settings, made on first use.
    static VehicleControllerSettings& Of(Engine& engine);
};

// What one input scheme makes of its raw input: throttle, brake and handbrake 0 to 1, steering
// -1 (left) to 1 (right).
DrivingControls MapMobileInput(const VehicleControllerSettings& settings, float device_tilt);

// A raycast vehicle: four wheels with suspension on the rigid body of its object. It adds the
// body and a box chassis when the object has none. Inputs are read on every fixed step (from
// the device, or left as a script set them), and on every such step it sets the body's drag:
// 0.5 inside a brake zone; 1.0 while coasting forward on the ground (throttle at most 0.1,
// above 0.5 km/h); otherwise 0.05.
class VehicleController : public Component {
  public:
    using ListedAs = VehicleController;  // the window's input asks each frame for one driven

    VehicleTuning tuning;
    bool engineRunning = true;
    float throttleInput = 0;         // 0 to 1
    float brakeInput = 0;            // 0 to 1
    float handbrakeInput = 0;        // 0 to 1
    float steerInput = 0;            // -1 (left) to 1 (right)
    float engineSoundVolume = 1.0f;  // 0 to 1; taken from the saved "Sound" at creation
    // A script (an autopilot, a cut-scene) sets the inputs; the device is not read.
    bool externalInput = false;
    // Optional wheel models, moved to the wheels every frame: FL, FR, RL, RR.
    std::array<Ref<GameObject>, 4> wheelModels;
    // Wheel models of axles the physics leaves out (an articulated bus's middle axle): each
    // rides on the line between the front and rear wheels of its side, `along` of the way from
    // the rear (0) to the front (1), and turns as the rear wheel does.
    struct ExtraWheel {
        Ref<GameObject> model;
        bool right = false;
        float along = 0.5f;
    };
    std::vector<ExtraWheel> extraWheels;

    // The engine starts after the tuning's start-up delay (scaled time).
    void StartEngineDelayed();
    float speed() const;  // km/h
    // km/h: the speed before the last physics step's contacts answered, what a hit in that step
    // was made at (speed() already shows what the hit left).
    float impactSpeed() const;
    float topSpeed() const { return tuning.topSpeed; }
    // Signed speed along the vehicle's heading, km/h.
    float forwardSpeed() const;
    // 1 while in a forward gear, -1 in reverse.
    int direction() const { return direction_; }
    bool grounded() const;
    std::optional<WheelState> wheel(std::size_t index) const;
    Rigidbody* rigid() const { return body_.get(); }
    // True once the tuning was accepted and the wheels exist.
    bool ready() const;
    // Puts the vehicle at rest in the pose, lifted or lowered until its wheels, springs at rest,
    // just touch the surface under it: a pose that floats above the road or sinks into a track
    // piece still leaves it standing on its wheels. With nothing solid within reach below, the
    // pose stays as given.
    void PlaceAtRest(const Vec3& position, const Quat& rotation);

    void OnCreate() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    void ReadInput();
    void ApplyDragRule();
    void Drive(float dt);

    Ref<Rigidbody> body_;
    std::uint32_t vehicle_ = 0;
    bool tuning_ok_ = false;
    int direction_ = 1;
    float steer_angle_ = 0;
};

}  // namespace stunt::platform
