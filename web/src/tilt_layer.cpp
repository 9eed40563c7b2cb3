#include "tilt_layer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/control_schemes.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::web {
namespace {

EM_BOOL OnOrientation(int, const EmscriptenDeviceOrientationEvent* event, void* user) {
    const int angle = EM_ASM_INT({
        const a = (screen.orientation && screen.orientation.angle) || window.orientation || 0;
        return ((a % 360) + 360) % 360;
    });
    static_cast<TiltLayer*>(user)->SetReading(
        TiltLayer::SidewaysTilt(event->beta, event->gamma, angle));
    return EM_FALSE;
}

}  // namespace

TiltLayer::TiltLayer() {
    emscripten_set_deviceorientation_callback(this, EM_FALSE, &OnOrientation);
}

TiltLayer::~TiltLayer() {
    emscripten_set_deviceorientation_callback(nullptr, EM_FALSE, nullptr);
}

float TiltLayer::SidewaysTilt(double beta, double gamma, int screen_angle) {
    // The share of gravity along the screen's width as the player sees it, as the desktop reads
    // a pad's accelerometer: positive with the right side lower. In the device's own axes
    // gravity points along x by sin(gamma) cos(beta) and along y (its top) by -sin(beta); a
    // screen turned by 90 degrees (the top to the left) has its right along the device's -y.
    const double to_radians = std::numbers::pi / 180.0;
    const double along_x = std::sin(gamma * to_radians) * std::cos(beta * to_radians);
    const double along_y = -std::sin(beta * to_radians);
    double share = along_x;
    if (screen_angle == 90) share = -along_y;
    if (screen_angle == 180) share = -along_x;
    if (screen_angle == 270) share = along_y;
    return static_cast<float>(std::clamp(share, -1.0, 1.0));
}

void TiltLayer::BeforeFrame(platform::Engine& engine, const desktop::Viewport& /*viewport*/) {
    if (!tilt_) return;
    platform::Input& input = engine.input();
    const float sensitivity = platform::VehicleControllerSettings::Of(engine).tiltSensitivity;
    input.SetTilt(desktop::PickTilt(input.driving(), tilt_, input.tilt(), sensitivity));
}

}  // namespace stunt::web
