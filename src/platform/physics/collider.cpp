/*
 * Ties colliders to the physics world and describes their shapes to it. Enabling registers a
 * collider and disabling unregisters it, while each shape() packs the current fields into a fresh
 * ColliderShape, leaving fields of other kinds at their defaults.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace stunt::platform {

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent()) {
        for (const auto& c : o->components()) {  // asked per contact: no list built
            Rigidbody* rb = ComponentCast<Rigidbody>(*c);
            // A disabled body is passed over and the search continues upwards, so the collider may
            // belong to a body further up.
            if (rb && rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Ensure(engine())) world->Register(*this);
}

void Collider::OnDisable() {
    // Either lookup may yield no world, in which case there is nothing to leave.
    if (PhysicsWorld* world = PhysicsWorld::Of(engine())) world->Unregister(*this);
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = convex ? ColliderShape::Kind::ConvexHull : ColliderShape::Kind::TriangleMesh;
    // Vertices and triangles are shared pointers, so building a shape copies no mesh data; both
    // may be null if the collider was given none.
    s.vertices = vertices;
    s.triangles = triangles;
    return s;
}

}  // namespace stunt::platform
