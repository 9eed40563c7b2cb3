#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace stunt::platform {

class PhysicsWorld;

enum class ForceMode : std::uint8_t {
    Force,           // newtons, over one physics step
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
    Acceleration,    // metres per second squared, over one physics step, whatever the mass
};

// Makes its object (and the solid colliders on it and its children without a body of their
// own) a simulated body. A dynamic body writes its transform after every physics step; moving
// the transform from outside (a teleport, or a moving parent carrying it) moves the body along
// without touching its velocity. A kinematic body follows its transform and is pushed by
// nothing. Setters may be called before the body joins the world (in AddComponent's configure
// callback) and at any time after.
class Rigidbody : public Component {
  public:
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear drag: each step the velocity is divided by (1 + drag * dt).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angular_drag_; }
    void SetAngularDrag(float drag);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return use_gravity_; }
    void SetUseGravity(bool use);
    // Centre of mass in the object's local space.
    Vec3 centerOfMass() const { return center_of_mass_; }
    void SetCenterOfMass(const Vec3& local);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // The velocity before the last physics step's contacts answered (a velocity set since
    // counts): what a hit in that step was made at, where velocity() already shows the hit.
    Vec3 velocityBeforeContacts() const;
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // The explosion push: along the line from the centre (lowered by `upwards_modifier`, which
    // lifts the push) to the body, falling off linearly to nothing at `radius`; bodies beyond
    // the radius are untouched. A radius of 0 pushes with full strength at any distance.
    void AddExplosionForce(float strength, const Vec3& centre, float radius,
                           float upwards_modifier = 0, ForceMode mode = ForceMode::Force);

    bool inWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    bool kinematic_ = false;
    bool use_gravity_ = true;
    Vec3 center_of_mass_{};
    // Kept while outside the world, handed over on joining.
    Vec3 velocity_{};
    Vec3 angular_velocity_{};
    PhysicsWorld* world_ = nullptr;
    void* body_ = nullptr;  // the world's record of this body
};

}  // namespace stunt::platform
