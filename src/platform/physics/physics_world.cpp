/*
 * Builds and tears down the Bullet world, finds or installs it on an engine, and drives each step.
 * Step fixes the order in which Impl's helpers run: transforms go in, Bullet advances, poses come
 * out, then contacts are gathered, turned into events and delivered. Component hooks run last, so
 * they see finished poses. Gravity and layer settings are also applied to objects already in the
 * world.
 */
#include "platform/physics/physics_world.h"

#include <typeinfo>

#include "platform/physics/physics_world_impl.h"

namespace stunt::platform {

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world forget it.
    for (auto& e : impl_->fixed) {
        // Only the back pointers are cleared here; impl_ is destroyed after this body and takes
        // the objects out of Bullet itself.
        e->collider->physics_id_ = 0;
        e->collider->entry_ = nullptr;
    }
    for (auto& e : impl_->bodies) {
        for (Collider* c : e->children) {
            c->physics_id_ = 0;
            c->entry_ = nullptr;
        }
        e->body->world_ = nullptr;
        e->body->body_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Of(Engine& engine) {
    PhysicsSystem* system = engine.physics();
    // Asked many times a frame: the usual exact type needs no search through the hierarchy.
    if (system && typeid(*system) == typeid(PhysicsWorld))
        return static_cast<PhysicsWorld*>(system);
    return dynamic_cast<PhysicsWorld*>(system);
}

PhysicsWorld* PhysicsWorld::Ensure(Engine& engine) {
    if (!engine.physics()) engine.SetPhysics(std::make_unique<PhysicsWorld>());
    PhysicsWorld* world = Of(engine);
    if (!world) engine.log().Error("Physics: the engine runs another physics system");
    return world;
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    ++step_count_;
    Impl& m = *impl_;
    ++m.wheel_epoch;
    m.SyncBeforeStep(dt);
    // With zero substeps Bullet advances by exactly dt in one go, keeping no remainder and
    // interpolating nothing.
    m.world.stepSimulation(dt, 0, dt);
    ++m.wheel_epoch;
    m.WriteBack();
    m.CollectContacts();
    m.BuildEvents();
    m.DispatchStepEvents();
}

Vec3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    if (!Finite(g)) return;
    impl_->world.setGravity(ToBt(g));
    for (auto& e : impl_->bodies) {
        e->object->activate();
        // Setting the world's gravity also writes it into active bodies, so those that opted out
        // get their zero back.
        if (!e->body->useGravity()) e->object->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    const std::size_t la = static_cast<std::size_t>(LayerIndex(a));
    const std::size_t lb = static_cast<std::size_t>(LayerIndex(b));
    auto& mx = impl_->layer_matrix;
    if (ignore) {
        // Both rows are written so that the order of the arguments does not matter: ignoring 3 and
        // 5 clears bit 5 of row 3 and bit 3 of row 5.
        mx[la] &= ~(1u << lb);
        mx[lb] &= ~(1u << la);
    } else {
        mx[la] |= 1u << lb;
        mx[lb] |= 1u << la;
    }
    // Pairs found before the change would otherwise live on.
    auto* cache = impl_->broadphase.getOverlappingPairCache();
    for (auto* list : {&impl_->fixed, &impl_->bodies}) {
        for (auto& e : *list)
            cache->cleanProxyFromPairs(e->object->getBroadphaseHandle(), &impl_->dispatcher);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return ((impl_->layer_matrix[static_cast<std::size_t>(LayerIndex(a))] >> LayerIndex(b)) & 1u) ==
           0;
}

std::size_t PhysicsWorld::colliderCount() const {
    std::size_t n = impl_->fixed.size();
    for (auto& e : impl_->bodies)
        n += e->children.size();
    return n;
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

void* PhysicsWorld::nativeWorld() {
    return &impl_->world;
}

}  // namespace stunt::platform
