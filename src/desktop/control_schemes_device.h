#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/scene/input.h"

union SDL_Event;  // only passed by reference here: the .cpp files include SDL

namespace stunt::desktop {

// How far a pad's triggers are pulled, 0 (let go) to 1.
struct PadTriggers {
    float throttle = 0;  // the right trigger
    float brake = 0;     // the left trigger
};

// The keyboard and a gamepad as driving controls. Keys by their place on the keyboard, so
// W A S D sit under the left hand on any layout.
class DeviceControls {
  public:
    static constexpr float kStickDeadZone = 0.15f;

    // The game's key at SDL's scancode (a place on the keyboard), if any.
    static std::optional<platform::Key> KeyOf(int scancode);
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
    // The triggers' travel read apart from the window's events, where those tell only pressed or
    // not (a browser's pad): it stands for theirs until the next reading or trigger event.
    void SetTriggers(const PadTriggers& triggers);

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
// A stick axis with its dead zone taken out, -1 to 1.
float StickAxis(std::int16_t raw, float dead_zone);
// The triggers of a pad that gives them as buttons with a value from 0 to 1, in the standard
// layout of a browser's gamepads: the left trigger is button 6, the right one 7. A button that
// is missing or not a number reads as let go; a value outside 0..1 is clamped.
PadTriggers TriggersFromButtonValues(std::span<const double> values);

}  // namespace stunt::desktop
