/*
 * Keeps a body's settings and passes changes on to the physics world it has joined. Mass, gravity
 * use, centre of mass and the kinematic switch are stored first, because the world rebuilds its
 * record by reading them back. Velocities work the other way: in the world Bullet's object holds
 * them, and the fields here count only outside it. They are handed over on joining and filled
 * again on leaving.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::platform {

namespace {
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// NaN, infinity and negatives all become 0, which keeps the world's divisor, 1 + drag * dt, at 1
// or more.
float NonNegative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}
}  // namespace

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Ensure(engine())) world->AddBody(*this);
}

// Leaving saves the velocities in the fields, so a body disabled and enabled again goes on at the
// speed it had.
void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
    // An unchanged mass stops here too, since a sync takes the body out of the world and puts it
    // back.
    if (!std::isfinite(mass) || mass <= 0 || mass == mass_) return;
    mass_ = mass;
    if (world_) world_->SyncBodySettings(*this);
}

void Rigidbody::SetDrag(float drag) {
    drag_ = NonNegative(drag);  // read by the world every step
}

void Rigidbody::SetAngularDrag(float drag) {
    angular_drag_ = NonNegative(drag);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    // Without this, a body made kinematic and then dynamic again before joining would start with
    // its old speed.
    if (kinematic) velocity_ = angular_velocity_ = Vec3{};
    if (world_) world_->SyncBodySettings(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == use_gravity_) return;
    use_gravity_ = use;
    if (world_) world_->SyncBodySettings(*this);
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    if (!Finite(local) || local == center_of_mass_) return;
    center_of_mass_ = local;
    if (world_) world_->SyncBodySettings(*this);
}

Vec3 Rigidbody::velocity() const {
    return world_ ? world_->BodyVelocity(*this, false) : velocity_;
}

Vec3 Rigidbody::velocityBeforeContacts() const {
    return world_ ? world_->BodyVelocityBeforeContacts(*this) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!Finite(v)) return;
    if (world_) {
        world_->SetBodyVelocity(*this, v, false);
    } else if (!kinematic_) {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return world_ ? world_->BodyVelocity(*this, true) : angular_velocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!Finite(w)) return;
    if (world_) {
        world_->SetBodyVelocity(*this, w, true);
    } else if (!kinematic_) {
        angular_velocity_ = w;
    }
}

// Outside the world a push is dropped, not kept for later.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (world_) world_->ApplyForce(*this, force, mode);
}

void Rigidbody::AddExplosionForce(float strength, const Vec3& centre, float radius,
                                  float upwards_modifier, ForceMode mode) {
    if (!std::isfinite(strength) || !std::isfinite(radius) || !std::isfinite(upwards_modifier) ||
        !Finite(centre))
        return;
    // Distance is measured to the centre of mass, not to the nearest surface, so a large body can
    // be partly inside the radius and still get no push.
    const Vec3 at = transform().TransformPoint(center_of_mass_);
    const float distance = Distance(at, centre);
    if (radius > 0 && distance > radius) return;
    // At 4 m from the centre with a radius of 10 the factor is 0.6, so a strength of 100 pushes
    // with 60. The distance uses the centre as given, not the lowered one.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // A centre lowered by the modifier tilts the push upwards.
    Vec3 direction = (at - (centre - Vec3::Up() * upwards_modifier)).Normalized();
    // A body exactly at the lowered centre has no direction to be pushed in, so it goes straight
    // up.
    if (direction.SquaredLength() == 0) direction = Vec3::Up();
    AddForce(direction * (strength * falloff), mode);
}

}  // namespace stunt::platform
