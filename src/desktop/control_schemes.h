#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/widget_pointer.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/vehicle_controller.h"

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

// The keyboard and a gamepad as driving controls. Keys by their place on the keyboard, so
// W A S D sit under the left hand on any layout.
class DeviceControls {
  public:
    static constexpr float kStickDeadZone = 0.15f;

    static std::optional<platform::Key> KeyOf(SDL_Scancode scancode);
    // Keys, gamepad axes, buttons and motion; a lost window focus lets go of everything.
    void Handle(const SDL_Event& event);
    // Throttle and brake from the keys or the triggers, steering from the keys or the stick.
    platform::DrivingControls Driving() const;
    // Key presses and releases since the last call, in order (for the engine's input).
    std::vector<std::pair<platform::Key, bool>> TakeKeyChanges();
    // The gamepad's sideways tilt from its accelerometer, -1 (left) to 1 (right), once it sent
    // any motion.
    std::optional<float> SensorTilt() const;
    void ForgetPad();

  private:
    void SetKey(platform::Key key, bool down);
    bool Held(platform::Key key) const { return keys_[static_cast<std::size_t>(key)]; }

    std::array<bool, static_cast<std::size_t>(platform::Key::Count)> keys_{};
    std::vector<std::pair<platform::Key, bool>> changes_;
    float stick_x_ = 0;
    float throttle_trigger_ = 0;
    float brake_trigger_ = 0;
    bool pad_handbrake_ = false;
    std::optional<std::array<float, 3>> accel_;
};

// Gamepad sideways tilt from an accelerometer reading (m/s^2, SDL's axes: +X right): the
// share of gravity along X, tilting the right side down steers right.
float TiltFromAccel(const std::array<float, 3>& accel);
// The mouse's place across the layout as tilt: -1 at the left edge, 1 at the right.
float TiltFromMouse(float x);
// A stick axis with its dead zone taken out, -1 to 1.
float StickAxis(std::int16_t raw, float dead_zone);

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
