#include "desktop/control_schemes.h"

#include <algorithm>
#include <cmath>

#include "desktop/widget_draw.h"

namespace stunt::desktop {

using platform::Key;
using platform::MobileInputScheme;
using platform::Rect;

namespace {

constexpr float kAxisMax = 32767.0f;
constexpr float kGravity = 9.80665f;
constexpr float kPressThreshold = 0.3f;

float Wrap180(float degrees) {
    const float wrapped = platform::WrapDegrees(degrees + 180.0f) - 180.0f;
    return wrapped;
}

}  // namespace

// ------------------------------------------------------------------------------ layout

Rect OnScreenLayout::RectOf(OnScreenControl control) {
    switch (control) {
        case OnScreenControl::Gas:
            return {1760, 640, 180, 260};
        case OnScreenControl::Brake:
            return {1560, 680, 180, 180};
        case OnScreenControl::Handbrake:
            return {1360, 700, 160, 140};
        case OnScreenControl::Left:
            return {150, 850, 200, 200};
        case OnScreenControl::Right:
            return {390, 850, 200, 200};
        case OnScreenControl::Wheel:
            break;
    }
    const platform::Vec2 c = WheelCentre();
    return {c.x, c.y, 2 * WheelRadius(), 2 * WheelRadius()};
}

bool OnScreenLayout::Shows(MobileInputScheme scheme, OnScreenControl control) {
    switch (control) {
        case OnScreenControl::Left:
        case OnScreenControl::Right:
            return scheme == MobileInputScheme::TouchScreen;
        case OnScreenControl::Wheel:
            return scheme == MobileInputScheme::SteeringWheel;
        default:
            return true;
    }
}

std::optional<OnScreenControl> OnScreenLayout::ControlAt(MobileInputScheme scheme, float x,
                                                         float y) {
    if (Shows(scheme, OnScreenControl::Wheel)) {
        const platform::Vec2 c = WheelCentre();
        if (std::hypot(x - c.x, y - c.y) <= WheelRadius()) return OnScreenControl::Wheel;
    }
    for (OnScreenControl control :
         {OnScreenControl::Gas, OnScreenControl::Brake, OnScreenControl::Handbrake,
          OnScreenControl::Left, OnScreenControl::Right}) {
        if (Shows(scheme, control) && RectContains(RectOf(control), x, y)) return control;
    }
    return std::nullopt;
}

float OnScreenLayout::AngleAround(platform::Vec2 centre, float x, float y) {
    // Screen y grows downwards, so this turns clockwise as seen.
    return platform::WrapDegrees(std::atan2(x - centre.x, centre.y - y) * platform::kRadToDeg);
}

// ---------------------------------------------------------------------- on-screen controls

bool OnScreenControls::Handle(const PointerEvent& event, MobileInputScheme scheme,
                              float lock_angle) {
    auto it = held_.find(event.id);
    switch (event.kind) {
        case PointerEvent::Kind::Down: {
            const auto control = OnScreenLayout::ControlAt(scheme, event.x, event.y);
            if (!control) return false;
            held_[event.id] = *control;
            if (*control == OnScreenControl::Wheel)
                grab_angle_ =
                    OnScreenLayout::AngleAround(OnScreenLayout::WheelCentre(), event.x, event.y);
            return true;
        }
        case PointerEvent::Kind::Move: {
            if (it == held_.end()) return false;
            if (it->second == OnScreenControl::Wheel) {
                const float angle =
                    OnScreenLayout::AngleAround(OnScreenLayout::WheelCentre(), event.x, event.y);
                const float lock = std::max(lock_angle, 1.0f);
                wheel_angle_ = std::clamp(wheel_angle_ + Wrap180(angle - grab_angle_), -lock, lock);
                grab_angle_ = angle;
            }
            return true;
        }
        case PointerEvent::Kind::Up:
            if (it == held_.end()) return false;
            held_.erase(it);
            return true;
    }
    return false;
}

platform::MobileControls OnScreenControls::Read(float dt) {
    if (!Holds(OnScreenControl::Wheel)) {
        const float back = kWheelReturnPerSecond * std::max(dt, 0.0f);
        wheel_angle_ = wheel_angle_ > 0 ? std::max(0.0f, wheel_angle_ - back)
                                        : std::min(0.0f, wheel_angle_ + back);
    }
    platform::MobileControls out;
    out.gas = Holds(OnScreenControl::Gas);
    out.brake = Holds(OnScreenControl::Brake);
    out.left = Holds(OnScreenControl::Left);
    out.right = Holds(OnScreenControl::Right);
    out.handbrake = Holds(OnScreenControl::Handbrake);
    out.wheelAngle = wheel_angle_;
    return out;
}

void OnScreenControls::ReleaseAll() {
    held_.clear();
}

bool OnScreenControls::Holds(OnScreenControl control) const {
    return std::any_of(held_.begin(), held_.end(),
                       [control](const auto& entry) { return entry.second == control; });
}

// -------------------------------------------------------------------------- devices

std::optional<Key> DeviceControls::KeyOf(SDL_Scancode scancode) {
    switch (scancode) {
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
            if (event.key.repeat) return;
            if (auto key = KeyOf(event.key.keysym.scancode))
                SetKey(*key, event.type == SDL_KEYDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            const float value = static_cast<float>(event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick_x_ = StickAxis(event.caxis.value, kStickDeadZone);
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
            ForgetPad();
            return;
        default:
            return;
    }
}

void DeviceControls::SetKey(Key key, bool down) {
    bool& held = keys_[static_cast<std::size_t>(key)];
    if (held == down) return;
    held = down;
    changes_.emplace_back(key, down);
}

platform::DrivingControls DeviceControls::Driving() const {
    auto either = [this](Key a, Key b) { return Held(a) || Held(b) ? 1.0f : 0.0f; };
    platform::DrivingControls d;
    d.throttle = std::max(either(Key::W, Key::Up), throttle_trigger_);
    d.brake = std::max(either(Key::S, Key::Down), brake_trigger_);
    d.handbrake = Held(Key::Space) || pad_handbrake_ ? 1.0f : 0.0f;
    const float keys = either(Key::D, Key::Right) - either(Key::A, Key::Left);
    d.steering = keys != 0 ? keys : stick_x_;
    return d;
}

std::vector<std::pair<Key, bool>> DeviceControls::TakeKeyChanges() {
    return std::exchange(changes_, {});
}

std::optional<float> DeviceControls::SensorTilt() const {
    if (!accel_) return std::nullopt;
    return TiltFromAccel(*accel_);
}

void DeviceControls::ForgetPad() {
    stick_x_ = 0;
    throttle_trigger_ = 0;
    brake_trigger_ = 0;
    pad_handbrake_ = false;
    accel_.reset();
}

// --------------------------------------------------------------------------- mapping

float TiltFromAccel(const std::array<float, 3>& accel) {
    if (std::isnan(accel[0])) return 0;
    return std::clamp(-accel[0] / kGravity, -1.0f, 1.0f);
}

float TiltFromMouse(float x) {
    if (std::isnan(x)) return 0;
    return std::clamp((x - 960.0f) / 960.0f, -1.0f, 1.0f);
}

float StickAxis(std::int16_t raw, float dead_zone) {
    const float v = std::clamp(static_cast<float>(raw) / kAxisMax, -1.0f, 1.0f);
    const float magnitude = std::abs(v);
    if (magnitude < dead_zone) return 0;
    return std::copysign((magnitude - dead_zone) / (1.0f - dead_zone), v);
}

platform::MobileControls MergeDevice(const platform::MobileControls& on_screen,
                                     const platform::DrivingControls& device,
                                     const platform::VehicleControllerSettings& settings,
                                     bool wheel_held) {
    platform::MobileControls out = on_screen;
    out.gas = out.gas || device.throttle > kPressThreshold;
    out.brake = out.brake || device.brake > kPressThreshold;
    out.handbrake = out.handbrake || device.handbrake > kPressThreshold;
    out.left = out.left || device.steering < -kPressThreshold;
    out.right = out.right || device.steering > kPressThreshold;
    // The wheel keeps the stick's every shade of steering.
    if (!wheel_held && device.steering != 0)
        out.wheelAngle = device.steering * settings.steeringWheelLockAngle;
    return out;
}

float PickTilt(const platform::DrivingControls& device, std::optional<float> sensor,
               float mouse_tilt, float sensitivity) {
    if (device.steering != 0) return device.steering / (sensitivity > 0 ? sensitivity : 1.0f);
    return sensor ? *sensor : mouse_tilt;
}

}  // namespace stunt::desktop
