#include "presentation/camera_shake.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::game {

void CameraShake::OnCreate() {
    if (!camTransform) camTransform = gameObject();
}

void CameraShake::OnEnable() {
    if (camTransform) originalPos = camTransform->transform().localPosition();
}

void CameraShake::Update() {
    if (!camTransform) return;
    platform::Transform& shaken = camTransform->transform();
    if (shakeDuration > 0) {
        shaken.SetLocalPosition(originalPos + InsideUnitSphere() * shakeAmount);
        shakeDuration -= engine().time().deltaTime() * decreaseFactor;
    } else {
        // Every frame, so the object ends exactly at rest and stays there.
        shakeDuration = 0;
        shaken.SetLocalPosition(originalPos);
    }
}

platform::Vec3 CameraShake::InsideUnitSphere() {
    // Rejection from the cube: uniform over the ball's volume.
    std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
    for (;;) {
        platform::Vec3 p{axis(generator_), axis(generator_), axis(generator_)};
        if (p.SquaredLength() <= 1.0f) return p;
    }
}

}  // namespace stunt::game
