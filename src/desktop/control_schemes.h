#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "desktop/widget_pointer.h"
#include "platform/scene/input.h"
#include "platform/scene/math.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::desktop {

// The on-screen controls of the game's mobile schemes, where they sit in the logical layout:
// arrows bottom left (or the wheel there), pedals and handbrake on the right, clear of the HUD.
enum class OnScreenControl : std::uint8_t { Gas, Brake, Left, Right, Handbrake, Wheel };

struct OnScreenLayout {
    static platform::Rect RectOf(OnScreenControl control);
    static platform::Vec2 WheelCentre() { return {300, 820}; }
    static float WheelRadius() { return 200; }
    // Whether the scheme shows the control: the arrows for the touch buttons, the wheel for the
    // steering wheel, neither for tilt; pedals and handbrake always.
    static bool Shows(platform::MobileInputScheme scheme, OnScreenControl control);
    static std::optional<OnScreenControl> ControlAt(platform::MobileInputScheme scheme, float x,
                                                    float y);
    // Degrees clockwise from straight up, of a point around the wheel's centre.
    static float AngleAround(platform::Vec2 centre, float x, float y);
};

// Fingers and the mouse on the on-screen controls: pedals and arrows held while pressed (each
// pointer holds one), the wheel turned by dragging round its centre and let go to spring back.
class OnScreenControls {
  public:
    static constexpr float kWheelReturnPerSecond = 720;  // degrees

    // True when the event is on the controls (or moves or ends a pointer holding one).
    bool Handle(const PointerEvent& event, platform::MobileInputScheme scheme, float lock_angle);
    // The raw state for the vehicle controller; a wheel let go turns back by dt's share.
    platform::MobileControls Read(float dt);
    void ReleaseAll();
    bool Holds(OnScreenControl control) const;
    bool HeldBy(std::int64_t pointer) const { return held_.contains(pointer); }
    float wheelAngle() const { return wheel_angle_; }

  private:
    std::map<std::int64_t, OnScreenControl> held_;
    float wheel_angle_ = 0;
    float grab_angle_ = 0;  // the pointer's angle round the wheel at the last move
};

// The mouse's place across the layout as tilt: -1 at the left edge, 1 at the right.
float TiltFromMouse(float x);

// Puts the keyboard and gamepad into the raw state the mobile schemes read, alongside the
// on-screen controls: pedals and arrows as presses; steering as the wheel's angle for the
// steering wheel.
platform::MobileControls MergeDevice(const platform::MobileControls& on_screen,
                                     const platform::DrivingControls& device,
                                     const platform::VehicleControllerSettings& settings,
                                     bool wheel_held);
// The tilt the tilt scheme reads: the device's steering when it steers, else the gamepad's
// sensor, else the mouse.
float PickTilt(const platform::DrivingControls& device, std::optional<float> sensor,
               float mouse_tilt, float sensitivity);

}  // namespace stunt::desktop
