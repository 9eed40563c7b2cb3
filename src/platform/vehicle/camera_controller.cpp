/*
 * Places the camera from the target's pose once per frame, either copying it outright or closing
 * an exponential share of the gap.
 */
#include "platform/vehicle/camera_controller.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"

namespace stunt::platform {
namespace {

// Share of the gap to close this frame: damping 6 over 0.02 s gives about 0.11. Zero or negative
// damping gives 0, so that part of the pose stays put.
float Approach(float damping, float dt) {
    return damping > 0 ? 1.0f - std::exp(-damping * dt) : 0.0f;
}

}  // namespace

void CameraController::Update() {
    if (!target) return;
    Transform& camera = transform();
    const Transform& anchor = target->transform();
    if (mode == CameraMode::Fixed) {
        camera.SetPositionAndRotation(anchor.position(), anchor.rotation());
        return;
    }
    // Scaled time: a paused game holds the camera too.
    float dt = engine().time().deltaTime();
    Vec3 position = Lerp(camera.position(), anchor.position(), Approach(positionDamping, dt));
    Quat rotation = Slerp(camera.rotation(), anchor.rotation(), Approach(rotationDamping, dt));
    camera.SetPositionAndRotation(position, rotation);
}

}  // namespace stunt::platform
