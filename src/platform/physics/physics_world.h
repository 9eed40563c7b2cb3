// What platform/physics owns: colliders, rigid bodies, trigger volumes and the physics world
// that steps them (bodies, queries, contacts, vehicle ground, each in its own .cpp). Bullet
// stays inside this folder's .cpp files; no header shows a Bullet type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/math.h"

namespace stunt::platform {

class Collider;
class Rigidbody;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

struct RaycastHit {
    Collider* collider = nullptr;  // valid until the world changes
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// One wheel of a raycast vehicle, in the chassis object's local space.
struct WheelSetup {
    Vec3 connection;  // where the suspension meets the chassis
    float radius = 0.35f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30.0f;
    float dampingCompression = 2.3f;
    float dampingRelaxation = 4.4f;
    float frictionSlip = 1.6f;  // grip
    float rollInfluence = 0.1f;
    float maxSuspensionTravel = 0.3f;  // metres
    float maxSuspensionForce = 20000.0f;
    bool front = false;
};

struct WheelState {
    Vec3 position;  // wheel centre, world
    Quat rotation;  // steering and spin
    bool grounded = false;
    float skid = 1.0f;  // 1: full grip, towards 0: sliding
};

// The physics world on Bullet. The engine calls Step once per fixed step. One step:
//   1. static colliders and triggers whose transforms moved are moved; kinematic bodies follow
//      their transforms, with the velocity of the move; a dynamic body whose own pose was set
//      from outside (a teleport) is moved with its velocity kept, while a moving parent or a
//      change of parent that keeps its place leaves it where the simulation has it (a moving
//      floor carries it through contacts, wheels included); drag is applied;
//   2. the simulation advances one fixed step; each dynamic body's velocity as it begins, before
//      the solver answers the step's contacts, is kept: what a hit in this step was made at;
//   3. dynamic bodies write their transforms;
//   4. callbacks, in this order: trigger exits, trigger enters, trigger stays (every step a pair
//      overlaps, the entering step included), collision stays. Within each kind, pairs go by the
//      lower collider id, then the higher (ids follow registration order). For each pair, every
//      component of the lower-id collider's object is called (in component order) and then those
//      of the other; where a collider's rigid body sits on another object, that object's
//      components are called after the collider's own. A collision's relative velocity is
//      the one the two bodies met with (kept in 2), not what is left of it after the hit.
// A dynamic body that has been nearly still for two seconds sleeps (it stays exactly where it
// rests) until a contact, a push, a set velocity, a teleport, a wheel standing on it, or a
// static collider moving or leaving near it wakes it. Vehicles and kinematic bodies never sleep.
// A collider that leaves the world (switched off, hidden, destroyed) delivers its trigger exits
// at once, in the same order; when it leaves from inside one of this step's callbacks, its exits
// follow the step's other callbacks. Results depend only on the state and inputs of each step.
class PhysicsWorld : public PhysicsSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, or nullptr when it has none of this kind.
    static PhysicsWorld* Of(Engine& engine);
    // The engine's world, installed on first use. Nullptr (with a log line) only when the
    // engine runs another physics system.
    static PhysicsWorld* Ensure(Engine& engine);

    void Step(float dt) override;
    std::uint64_t stepCount() const { return step_count_; }

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    // Layers 0 to 31 (others count as 0). Pairs on ignored layer pairs never touch.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Closest hit along the ray within max_distance; triggers only when asked; never the
    // colliders of `ignore`.
    bool Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                 RaycastHit* hit = nullptr, std::uint32_t layer_mask = kAllLayers,
                 bool hit_triggers = false, const Rigidbody* ignore = nullptr) const;
    // Colliders whose volumes overlap the sphere, in collider id order.
    std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius,
                                         std::uint32_t layer_mask = kAllLayers,
                                         bool include_triggers = true) const;

    // Raycast vehicles: wheels are suspension rays that ignore triggers. A vehicle goes when its
    // chassis body leaves the world. Returns 0 when the body is not in the world.
    std::uint32_t AddVehicle(Rigidbody& chassis, const std::vector<WheelSetup>& wheels);
    void RemoveVehicle(std::uint32_t id);
    bool HasVehicle(std::uint32_t id) const;
    // Engine force in newtons, brake force, steering angle in degrees (positive: right).
    void SetWheelControls(std::uint32_t id, std::size_t wheel, float engine_force, float brake,
                          float steer_degrees);
    std::optional<WheelState> Wheel(std::uint32_t id, std::size_t wheel) const;
    // The wheels as at rest: springs at their rest length, no spin, no contact remembered.
    void ResetWheels(std::uint32_t id);

    // What overlaps the collider at the end of the last step, in trigger pairs (for a solid
    // collider, the trigger volumes it is in), in collider id order.
    std::vector<Collider*> TriggerOverlaps(const Collider& collider) const;

    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    // The Bullet world itself, for benchmarks that compare with stepping it directly.
    void* nativeWorld();

    // Used by the components.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void SyncBodySettings(Rigidbody& rb);
    Vec3 BodyVelocity(const Rigidbody& rb, bool angular) const;
    Vec3 BodyVelocityBeforeContacts(const Rigidbody& rb) const;
    void SetBodyVelocity(Rigidbody& rb, const Vec3& v, bool angular);
    void ApplyForce(Rigidbody& rb, const Vec3& force, ForceMode mode);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t step_count_ = 0;
};

}  // namespace stunt::platform
