/*
 * Turns SDL events into two results: held state, which Driving mixes into throttle, brake,
 * handbrake and steering, and a queue of key changes that TakeKeyChanges empties. Handle feeds
 * both. Keyboard keys and some gamepad buttons go through SetKey, while axes, the pad's handbrake
 * button and motion samples are stored directly. The free functions at the end bring raw stick,
 * motion and button readings into the ranges the class works with.
 */
#include "desktop/control_schemes_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/math.h"

namespace stunt::desktop {

using platform::Key;

namespace {

// The largest value an SDL axis reports. The negative end goes one further, to -32768, so
// StickAxis has to clamp.
constexpr float kAxisMax = 32767.0f;
constexpr float kGravity = 9.80665f;

}  // namespace

// An empty result means the key is not the game's: Handle ignores it and InputLayer::HandleEvent
// does not consume it.
std::optional<Key> DeviceControls::KeyOf(int scancode) {
    switch (static_cast<SDL_Scancode>(scancode)) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_C:
            return Key::C;
        case SDL_SCANCODE_P:
            return Key::P;
        case SDL_SCANCODE_R:
            return Key::R;
        case SDL_SCANCODE_X:
            return Key::X;
        case SDL_SCANCODE_Z:
            return Key::Z;
        default:
            return std::nullopt;
    }
}

void DeviceControls::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A key still held when the focus was lost has been let go of here; its repeats must
            // not press it again.
            if (event.key.repeat) return;
            if (auto key = KeyOf(event.key.keysym.scancode))
                SetKey(*key, event.type == SDL_KEYDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            const float value = static_cast<float>(event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick_x_ = StickAxis(event.caxis.value, kStickDeadZone);
            // The triggers get no dead zone: a raw 16384 gives a travel of about 0.5.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                throttle_trigger_ = platform::Clamp01(value / kAxisMax);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                brake_trigger_ = platform::Clamp01(value / kAxisMax);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    pad_handbrake_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                case SDL_CONTROLLER_BUTTON_BACK:
                case SDL_CONTROLLER_BUTTON_B:
                    // Sent as a key, so that it comes out of TakeKeyChanges just like Escape on
                    // the keyboard.
                    SetKey(Key::Escape, down);
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    SetKey(Key::C, down);
                    break;
                default:
                    break;
            }
            return;
        }
        case SDL_CONTROLLERSENSORUPDATE:
            if (event.csensor.sensor == SDL_SENSOR_ACCEL)
                accel_ = {event.csensor.data[0], event.csensor.data[1], event.csensor.data[2]};
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
            // Keys let go in another window never come back here.
            for (std::size_t k = 0; k < keys_.size(); ++k)
                SetKey(static_cast<Key>(k), false);
            // The pad's axes, handbrake and motion are not in keys_, so they are cleared
            // separately.
            ForgetPad();
            return;
        default:
            return;
    }
}

// Queues a change only when the state differs, so downs and ups alternate for each key. That lets
// a focus loss call this for every key: those not held add nothing. The key indexes keys_, so it
// must be below Key::Count.
void DeviceControls::SetKey(Key key, bool down) {
    bool& held = keys_[static_cast<std::size_t>(key)];
    if (held == down) return;
    held = down;
    changes_.emplace_back(key, down);
}

// Keys and triggers are joined by the larger value: W with the trigger at 0.4 gives a throttle of
// 1, the trigger alone 0.4.
platform::DrivingControls DeviceControls::Driving() const {
    auto either = [this](Key a, Key b) { return Held(a) || Held(b) ? 1.0f : 0.0f; };
    platform::DrivingControls d;
    d.throttle = std::max(either(Key::W, Key::Up), throttle_trigger_);
    d.brake = std::max(either(Key::S, Key::Down), brake_trigger_);
    d.handbrake = Held(Key::Space) || pad_handbrake_ ? 1.0f : 0.0f;
    const float keys = either(Key::D, Key::Right) - either(Key::A, Key::Left);
    // Opposite keys cancel to 0, and then the stick steers, just as when no steering key is held.
    d.steering = keys != 0 ? keys : stick_x_;
    return d;
}

// Leaves an empty queue behind, so each change is handed out once; keys_ stays as it is for
// Driving.
std::vector<std::pair<Key, bool>> DeviceControls::TakeKeyChanges() {
    return std::exchange(changes_, {});
}

std::optional<float> DeviceControls::SensorTilt() const {
    if (!accel_) return std::nullopt;
    return TiltFromAccel(*accel_);
}

// Stores the values unclamped, so the caller must keep them within 0 to 1, as
// TriggersFromButtonValues does.
void DeviceControls::SetTriggers(const PadTriggers& triggers) {
    throttle_trigger_ = triggers.throttle;
    brake_trigger_ = triggers.brake;
}

void DeviceControls::ForgetPad() {
    stick_x_ = 0;
    throttle_trigger_ = 0;
    brake_trigger_ = 0;
    pad_handbrake_ = false;
    accel_.reset();
}

// ----------------------------------------------------------------------- motion, sticks

float TiltFromAccel(const std::array<float, 3>& accel) {
    // std::clamp would let a NaN through; such a reading counts as level instead.
    if (std::isnan(accel[0])) return 0;
    // At rest the sensor reads the push against gravity, so lowering the right side makes X
    // negative and the minus turns that into a tilt to the right: -4.903 gives about 0.5.
    return std::clamp(-accel[0] / kGravity, -1.0f, 1.0f);
}

float StickAxis(std::int16_t raw, float dead_zone) {
    const float v = std::clamp(static_cast<float>(raw) / kAxisMax, -1.0f, 1.0f);
    const float magnitude = std::abs(v);
    if (magnitude < dead_zone) return 0;
    // Rescaled so that the output grows from 0 at the edge of the dead zone instead of jumping.
    // With a dead zone of 0.15, a raw 16384 is about 0.5 and gives (0.5 - 0.15) / 0.85, about
    // 0.41. The dead zone must be below 1.
    return std::copysign((magnitude - dead_zone) / (1.0f - dead_zone), v);
}

PadTriggers TriggersFromButtonValues(std::span<const double> values) {
    constexpr std::size_t kLeftTrigger = 6;
    constexpr std::size_t kRightTrigger = 7;
    auto travel = [&](std::size_t button) {
        if (button >= values.size() || std::isnan(values[button])) return 0.0f;
        return platform::Clamp01(static_cast<float>(values[button]));
    };
    return {travel(kRightTrigger), travel(kLeftTrigger)};
}

}  // namespace stunt::desktop
