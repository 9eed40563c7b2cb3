/*
 * Answers two questions about the physics world: what a ray meets first, and which colliders a
 * sphere touches. Both hand Bullet a callback with a QueryFilter, which turns objects away by
 * layer, trigger kind or exclusion before their shapes are tested. What is left is mapped back
 * from the Bullet object through its Entry to a Collider. Neither query steps the world.
 */
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_world_impl.h"

namespace stunt::platform {

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                           RaycastHit* hit, std::uint32_t layer_mask, bool hit_triggers,
                           const Rigidbody* ignore) const {
    Vec3 dir = direction.Normalized();
    // The negated comparison refuses a NaN distance along with zero and negative ones.
    if (!Finite(origin) || dir.SquaredLength() == 0 || !(max_distance > 0)) return false;
    // An infinite distance is accepted and cut to 1e6, since the end point could not be computed
    // from infinity.
    max_distance = std::min(max_distance, 1e6f);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * max_distance);
    RayCallback ray(from, to);
    ray.filter.layer_mask = layer_mask;
    ray.filter.triggers = hit_triggers;
    if (ignore && ignore->world_ == this && ignore->body_)
        ray.filter.exclude = static_cast<const Entry*>(ignore->body_)->object.get();
    // The solids walk skips triggers at rest, but one in the broadphase's moving tree can still
    // turn up, so the filter is needed on both paths.
    if (hit_triggers) {
        impl_->world.rayTest(from, to, ray);
    } else {
        impl_->world.rayTestSolids(from, to, ray);
    }
    if (!ray.hasHit()) return false;
    if (hit) {
        const Entry* e = EntryOf(ray.m_collisionObject);
        // The child index matters for a body of several colliders; a static collider or trigger
        // ignores it.
        hit->collider = e ? e->ColliderAt(ray.child) : nullptr;
        hit->point = FromBt(ray.m_hitPointWorld);
        hit->normal = FromBt(ray.m_hitNormalWorld.normalized());
        // The fraction is of the clamped ray: 0.25 of a 40 m ray is 10 m.
        hit->distance = ray.m_closestHitFraction * max_distance;
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius,
                                                   std::uint32_t layer_mask,
                                                   bool include_triggers) const {
    std::vector<Collider*> found;
    if (!Finite(centre) || !(radius > 0) || !std::isfinite(radius)) return found;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        QueryFilter filter;
        const btCollisionObject* probe = nullptr;
        std::vector<Collider*>* out = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.Accepts(proxy);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int index0, const btCollisionObjectWrapper* w1, int,
                                 int index1) override {
            // A positive distance is a gap: Bullet may report points that are near but not
            // touching.
            if (cp.getDistance() > 0) return 0;
            // The probe can come as either of the two objects, and the child index must be taken
            // from the other one's side.
            const bool first_is_probe = w0->getCollisionObject() == probe;
            const Entry* e =
                EntryOf(first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject());
            if (Collider* c = e ? e->ColliderAt(first_is_probe ? index1 : index0) : nullptr)
                out->push_back(c);
            return 0;
        }
    } callback;
    callback.m_collisionFilterGroup = -1;
    callback.m_collisionFilterMask = -1;
    callback.filter.layer_mask = layer_mask;
    callback.filter.triggers = include_triggers;
    callback.probe = &probe;
    callback.out = &found;
    impl_->world.contactTest(&probe, callback);
    // One collider can report several points. Sorting by id puts repeats side by side for unique,
    // so 7, 3, 7 becomes 3, 7, and the order does not depend on Bullet's.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->physicsId() < b->physicsId(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace stunt::platform
