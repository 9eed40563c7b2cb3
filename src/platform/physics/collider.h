#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace stunt::platform {

class Rigidbody;
class PhysicsWorld;

// The shape of a collider in its object's local space, before the object's scale.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, ConvexHull, TriangleMesh };
    Kind kind = Kind::Box;
    Vec3 size = Vec3::One();                            // box: full extents
    float radius = 0.5f;                                // sphere, capsule
    float height = 2.0f;                                // capsule: end to end, caps included
    int direction = 1;                                  // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const std::vector<Vec3>> vertices;  // hull and mesh
    std::shared_ptr<const std::vector<std::uint32_t>> triangles;  // mesh: 3 indices each
};

// A physical volume on a game object. It joins the physics world while it is enabled and its
// object is active, and leaves it when either ends: a collider that leaves mid-overlap gives its
// trigger exits at once, and a switched-off collider produces no more callbacks.
// A solid collider becomes part of the nearest rigid body among its object and its parents;
// without one it is static (it follows its transform when moved). A trigger is always a volume
// of its own that follows its transform.
class Collider : public Component {
  public:
    bool isTrigger = false;
    Vec3 center{};  // offset of the shape in the object's local space

    // The nearest rigid body among this object and its parents, if any.
    Rigidbody* attachedRigidbody() const;
    // Set by the world while registered; stable for a collider's life in one world, and the
    // order in which pairs are reported.
    std::uint64_t physicsId() const { return physics_id_; }
    bool registered() const { return physics_id_ != 0; }

    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    std::uint64_t physics_id_ = 0;
    void* entry_ = nullptr;  // the world's record holding this collider
};

class BoxCollider : public Collider {
  public:
    Vec3 size = Vec3::One();
    ColliderShape shape() const override;
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ColliderShape shape() const override;
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z
    ColliderShape shape() const override;
};

// A triangle mesh, or its convex hull when `convex` is set. Only convex meshes may sit on a
// dynamic rigid body; a concave one there is treated as its hull.
class MeshCollider : public Collider {
  public:
    bool convex = false;
    std::shared_ptr<const std::vector<Vec3>> vertices;
    std::shared_ptr<const std::vector<std::uint32_t>> triangles;
    ColliderShape shape() const override;
};

// One contact between two colliders, in world space; the normal points from the other collider
// towards this one.
struct ContactPoint {
    Vec3 point;
    Vec3 normal;
    float separation = 0;
};

// What a collider learns about an ongoing collision on each physics step.
struct Collision {
    Collider* other = nullptr;  // valid for the duration of the call
    Vec3 relativeVelocity;      // of the other body relative to this one
    std::vector<ContactPoint> contacts;

    Collider& collider() const { return *other; }
    GameObject& gameObject() const { return other->gameObject(); }
    Rigidbody* rigidbody() const { return other->attachedRigidbody(); }
};

}  // namespace stunt::platform
