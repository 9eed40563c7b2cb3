/*
 * Turns pointer events and device input into the raw driving state that the mobile control schemes
 * read. A press is matched to a control by the layout, and the pointer then keeps that control
 * until it is lifted or everything is released. Reading the state reports what is held and also
 * moves a free wheel back towards centre, so it depends on the time step. Keyboard and gamepad
 * input is merged on top of that result, while tilt is picked separately from device, sensor or
 * mouse.
 */
#include "desktop/control_schemes.h"

#include <algorithm>
#include <cmath>

#include "desktop/widget_draw.h"

namespace stunt::desktop {

using platform::MobileInputScheme;
using platform::Rect;

namespace {

constexpr float kPressThreshold = 0.3f;

// Gives the short way round between two angles: from 350 to 10 the difference is -340, which
// becomes 20, so dragging over the top doesn't spin the wheel back.
float Wrap180(float degrees) {
    return platform::WrapDegrees(degrees + 180.0f) - 180.0f;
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
    // x and y are the rectangle's centre, not a corner.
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
        // Tests the circle, not its bounding square: (480, 1000) lies within the square but about
        // 255 from the centre, so it misses.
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
            // Remembers where the wheel was gripped, so the first move adds only the drag since
            // then and the wheel doesn't jump to the pointer.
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
                // Keeps the lower clamp bound below the upper one when the lock angle is zero or
                // negative.
                const float lock = std::max(lock_angle, 1.0f);
                wheel_angle_ = std::clamp(wheel_angle_ + Wrap180(angle - grab_angle_), -lock, lock);
                // Updated even at the lock, so dragging back turns the wheel at once instead of
                // first undoing the overshoot.
                grab_angle_ = angle;
            }
            // A pointer that slides off its control still holds it.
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
        // At a dt of 1/60 this is 12 degrees; a negative dt counts as zero. The max and min below
        // stop the wheel at 0 without overshooting.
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
    // The wheel's angle stays, and later reads ease it back.
    held_.clear();
}

bool OnScreenControls::Holds(OnScreenControl control) const {
    return std::any_of(held_.begin(), held_.end(),
                       [control](const auto& entry) { return entry.second == control; });
}

float TiltFromMouse(float x) {
    // std::clamp would let NaN through.
    if (std::isnan(x)) return 0;
    return std::clamp((x - 960.0f) / 960.0f, -1.0f, 1.0f);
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
    // Steering of 0.5 at sensitivity 2 gives 0.25, so multiplying by that sensitivity later
    // restores 0.5.
    if (device.steering != 0) return device.steering / (sensitivity > 0 ? sensitivity : 1.0f);
    // A sensor reading of 0 still beats the mouse.
    return sensor ? *sensor : mouse_tilt;
}

}  // namespace stunt::desktop
