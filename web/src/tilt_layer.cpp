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
    // Held upright the screen tilts sideways by gamma; turned a quarter, by beta.
    double degrees = gamma;
    if (screen_angle == 90) degrees = -beta;
    if (screen_angle == 180) degrees = -gamma;
    if (screen_angle == 270) degrees = beta;
    const double share = std::sin(degrees * std::numbers::pi / 180.0);
    return static_cast<float>(std::clamp(share, -1.0, 1.0));
}

void TiltLayer::BeforeFrame(platform::Engine& engine, const desktop::Viewport& /*viewport*/) {
    if (!tilt_) return;
    platform::Input& input = engine.input();
    const float sensitivity = platform::VehicleControllerSettings::Of(engine).tiltSensitivity;
    input.SetTilt(desktop::PickTilt(input.driving(), tilt_, input.tilt(), sensitivity));
}

}  // namespace stunt::web
