// The physics world's broadphase. Private to the physics world's files.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <unordered_map>
#include <vector>

namespace stunt::platform::physics_detail {

// Bullet's two-tree broadphase, unchanged in what it pairs and how, with one addition: the
// proxies at rest in its fixed tree that are no trigger volume are kept again in a tree of their
// own, with the very bounds the fixed tree holds. A ray that ignores triggers walks the moving
// tree and that one, so it meets the same objects with the same bounds as a walk of both of
// Bullet's trees would, without stepping through the trigger volumes of the whole level.
class SolidRayBroadphase : public btDbvtBroadphase {
  public:
    // Proxies whose filter group has any of these bits are triggers.
    explicit SolidRayBroadphase(int trigger_groups);
    SolidRayBroadphase(const SolidRayBroadphase&) = delete;
    SolidRayBroadphase& operator=(const SolidRayBroadphase&) = delete;
    ~SolidRayBroadphase() override = default;

    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Every proxy but the triggers whose bounds the ray crosses, for the callback to test.
    void rayTestSolids(const btVector3& from, const btVector3& to,
                       btBroadphaseRayCallback& callback);

    int solidsAtRest() const { return solids_.m_leaves; }

  private:
    void Forget(btBroadphaseProxy* proxy);

    int trigger_groups_;
    btDbvt solids_;  // leaves hold the proxies
    std::unordered_map<const btBroadphaseProxy*, btDbvtNode*> leaf_of_;
    std::vector<btDbvtProxy*> settling_;  // scratch: proxies about to join the fixed tree
    int inserted_since_build_ = 0;
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace stunt::platform::physics_detail
