/*
 * Computes a wanted camera position and aim point in Desired, and turns them into a rotation in
 * Facing. Snap applies the result at once, while Update blends towards it in third person.
 */
#include "platform/vehicle/chase_camera.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace stunt::platform {

void ChaseCamera::Start() {
    fixed_point_ = engine().FindObjectOfType<FixedCameraPoint>();
    Snap();
}

// Returns false when there is no target or no fixed point; callers then leave the camera
// untouched.
bool ChaseCamera::Desired(Vec3& position, Vec3& aim) {
    GameObject* t = target.get();
    if (!t) return false;
    aim = t->transform().position() + Vec3::Up() * lookHeight;
    if (mode == Mode::Fixed) {
        // Searched again while empty, so a point that appears after Start is still found.
        if (!fixed_point_) fixed_point_ = engine().FindObjectOfType<FixedCameraPoint>();
        if (!fixed_point_) return false;
        position = fixed_point_->transform().position();
    } else {
        // Behind the target along its heading on the ground plane, so pitching does not swing it.
        Vec3 back = t->transform().forward();
        back.y = 0;
        back = back.Normalized();
        // A target pointing straight up or down has no heading on the ground plane.
        if (back.SquaredLength() == 0) back = Vec3::Forward();
        position = t->transform().position() - back * distance + Vec3::Up() * height;
    }
    return true;
}

Quat ChaseCamera::Facing(const Vec3& from, const Vec3& aim) const {
    const Vec3 look = aim - from;
    // With the camera almost on the aim point there is no usable direction, so the current
    // rotation stays.
    return look.SquaredLength() > 1e-8f ? Quat::LookRotation(look) : transform().rotation();
}

void ChaseCamera::Snap() {
    Vec3 p, aim;
    if (Desired(p, aim)) transform().SetPositionAndRotation(p, Facing(p, aim));
}

void ChaseCamera::Update() {
    Vec3 p, aim;
    if (!Desired(p, aim)) return;
    if (mode == Mode::Fixed) {
        transform().SetPositionAndRotation(p, Facing(p, aim));
        return;
    }
    // Exponential smoothing: the same path at any frame rate.
    const float dt = engine().time().deltaTime();
    const float follow = 1.0f - std::exp(-followSharpness * dt);
    const float turn = 1.0f - std::exp(-turnSharpness * dt);
    const Vec3 at = Lerp(transform().position(), p, follow);
    // Facing uses the smoothed position, so the camera turns towards the target from where it
    // really is.
    transform().SetPositionAndRotation(at, Slerp(transform().rotation(), Facing(at, aim), turn));
}

}  // namespace stunt::platform
