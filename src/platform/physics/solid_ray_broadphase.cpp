#include "platform/physics/solid_ray_broadphase_internal.h"

namespace stunt::platform::physics_detail {

namespace {

// Below this many leaves a tree stays as its arrivals built it.
constexpr int kRebuildFrom = 16;

struct ProcessLeaf : btDbvt::ICollide {
    explicit ProcessLeaf(btBroadphaseRayCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override {
        callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
    btBroadphaseRayCallback& callback;
};

}  // namespace

SolidRayBroadphase::SolidRayBroadphase(int trigger_groups) : trigger_groups_(trigger_groups) {}

void SolidRayBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    Forget(proxy);
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void SolidRayBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min,
                                 const btVector3& aabb_max, btDispatcher* dispatcher) {
    // New bounds take a proxy of the fixed tree back to the moving one.
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) Forget(proxy);
    btDbvtBroadphase::setAabb(proxy, aabb_min, aabb_max, dispatcher);
}

void SolidRayBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // The pass moves one stage of the moving tree, the proxies unmoved for a while, into the
    // fixed tree, with their own bounds: the next stage in turn.
    settling_.clear();
    for (btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1]) {
        if ((p->m_collisionFilterGroup & trigger_groups_) == 0) settling_.push_back(p);
    }
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    for (btDbvtProxy* p : settling_) {
        if (p->stage != STAGECOUNT || leaf_of_.contains(p)) continue;
        leaf_of_.emplace(p, solids_.insert(p->leaf->volume, p));
        ++inserted_since_build_;
    }
    // A level's load arrives at once: rebuilt whole then, so that the walks stay short, and
    // otherwise grown in place.
    if (inserted_since_build_ * 2 > solids_.m_leaves && solids_.m_leaves >= kRebuildFrom) {
        solids_.optimizeTopDown();
        inserted_since_build_ = 0;
    }
}

void SolidRayBroadphase::rayTestSolids(const btVector3& from, const btVector3& to,
                                       btBroadphaseRayCallback& callback) {
    ProcessLeaf visit(callback);
    const btVector3 no_extent(0, 0, 0);
    for (const btDbvt* tree : {&m_sets[0], &solids_}) {
        tree->rayTestInternal(tree->m_root, from, to, callback.m_rayDirectionInverse,
                              callback.m_signs, callback.m_lambda_max, no_extent, no_extent, stack_,
                              visit);
    }
}

void SolidRayBroadphase::Forget(btBroadphaseProxy* proxy) {
    auto it = leaf_of_.find(proxy);
    if (it == leaf_of_.end()) return;
    solids_.remove(it->second);
    leaf_of_.erase(it);
}

}  // namespace stunt::platform::physics_detail
