/*
 * Keeps colliders and rigid bodies matched with their Bullet objects. A solid collider under a
 * body in this world becomes a child of that body's compound shape; others, triggers included, get
 * a fixed entry of their own. Adding or removing a body moves solid colliders between the two
 * forms under the same ids, so trigger pairs carry on. Changes to a body's colliders or settings
 * go through RebuildBody, while the velocity and force calls at the end act on the Bullet body
 * directly.
 */
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_world_impl.h"

namespace stunt::platform {

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    if (c.registered()) return;
    Impl& m = *impl_;
    Rigidbody* rb = c.isTrigger ? nullptr : Impl::BodyInWorld(c, this);
    ShapeHolder holder;
    std::string why;
    // The shape is made before anything is changed, so a failure leaves the collider outside the
    // world with no id.
    if (!MakeShape(c.shape(), c.transform().lossyScale(), rb != nullptr, holder, why)) {
        c.engine().log().Error("Physics: collider on '" + c.gameObject().name() +
                               "' left out: " + why);
        return;
    }
    c.physics_id_ = m.next_collider_id++;
    if (!rb) {
        m.AddFixed(c, std::move(holder));
        return;
    }
    auto* e = static_cast<Entry*>(rb->body_);
    // children and shapes run in parallel: RebuildBody pairs them by index, so they are added to
    // and erased from together.
    e->children.push_back(&c);
    e->shapes.push_back(std::move(holder));
    c.entry_ = e;
    m.RebuildBody(*e, true);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered()) return;
    Impl& m = *impl_;
    auto* e = static_cast<Entry*>(c.entry_);
    if (e->kind == Entry::Kind::Body) {
        auto it = std::find(e->children.begin(), e->children.end(), &c);
        const auto index = it - e->children.begin();
        e->children.erase(it);
        e->shapes.erase(e->shapes.begin() + index);
        m.RebuildBody(*e, true);
    } else {
        m.RemoveFixed(*e);
    }
    // Its overlaps end now; deliver their exits after it has left.
    std::vector<Event> exits = m.TakeOverlapsOf(c.physicsId());
    // Cleared only now, because the overlaps were looked up by this id. With it gone, enter, stay
    // and collision events still waiting for this collider fail the id check in Dispatch.
    c.physics_id_ = 0;
    c.entry_ = nullptr;
    m.DispatchExits(std::move(exits));
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.world_) return;
    Impl& m = *impl_;
    auto owned = std::make_unique<Entry>();
    Entry& e = *owned;
    e.kind = Entry::Kind::Body;
    e.body = &rb;
    e.tf = &rb.transform();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
    e.object = std::make_unique<btRigidBody>(info);
    e.object->setUserPointer(&e);
    e.object->setActivationState(DISABLE_DEACTIVATION);
    e.object->setDamping(0, 0);  // drag is ours, applied before each step
    e.NoteInStep();
    e.tf->Watch(e);
    rb.world_ = this;
    rb.body_ = &e;
    // Solid colliders already in the world whose nearest body this now is move into it.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
        if (!c->registered() || c->isTrigger || c->attachedRigidbody() != &rb) continue;
        auto* from = static_cast<Entry*>(c->entry_);
        if (from == &e) continue;
        ShapeHolder holder;
        std::string why;
        // Tested before the collider is detached, so on failure it stays where it was.
        if (!MakeShape(c->shape(), c->transform().lossyScale(), true, holder, why)) continue;
        if (from->kind == Entry::Kind::Body) {
            auto it = std::find(from->children.begin(), from->children.end(), c);
            const auto index = it - from->children.begin();
            from->children.erase(it);
            from->shapes.erase(from->shapes.begin() + index);
            m.RebuildBody(*from, true);
        } else {
            m.RemoveFixed(*from);
        }
        e.children.push_back(c);
        e.shapes.push_back(std::move(holder));
        c->entry_ = &e;
    }
    m.RebuildBody(e, false);
    // RemoveBody saves the velocities on the component, so a dynamic body that leaves and comes
    // back resumes its motion.
    e.object->setLinearVelocity(ToBt(rb.velocity_));
    e.object->setAngularVelocity(ToBt(rb.angular_velocity_));
    m.bodies.push_back(std::move(owned));
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    auto* e = static_cast<Entry*>(rb.body_);
    if (!e || rb.world_ != this) return;
    Impl& m = *impl_;
    m.RemoveVehiclesOf(*e);
    rb.velocity_ = FromBt(e->object->getLinearVelocity());
    rb.angular_velocity_ = FromBt(e->object->getAngularVelocity());
    // Must come before the removal: WakeAround needs the broadphase handle and does nothing
    // without one.
    m.WakeAround(*e->object);
    m.world.removeRigidBody(e->object.get());
    e->tf->Unwatch(*e);
    std::vector<Collider*> children = std::move(e->children);
    // Cleared before the loop below, so that BodyInWorld passes over this body and finds one
    // further up or none.
    rb.world_ = nullptr;
    rb.body_ = nullptr;
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(),
                           [&](const std::unique_ptr<Entry>& p) { return p.get() == e; });
    std::unique_ptr<Entry> keep = std::move(*it);
    m.bodies.erase(it);
    // Its colliders stay in the world: static again, or part of a body further up.
    for (Collider* c : children) {
        const std::uint64_t id = c->physics_id_;
        // Register turns away a collider already in the world, so its marks are cleared first. It
        // then hands out a new id that is replaced by the old: a collider with id 7 that gets 12
        // ends as 7.
        c->physics_id_ = 0;
        c->entry_ = nullptr;
        Register(*c);
        if (c->registered()) c->physics_id_ = id;  // the same collider: its pairs go on
    }
}

void PhysicsWorld::SyncBodySettings(Rigidbody& rb) {
    auto* e = static_cast<Entry*>(rb.body_);
    if (!e || rb.world_ != this) return;
    btVector3 v = e->object->getLinearVelocity();
    btVector3 w = e->object->getAngularVelocity();
    const bool was_kinematic = e->group == kGroupKinematic;
    impl_->RebuildBody(*e, true);
    if (!rb.isKinematic() && !was_kinematic) {
        e->object->setLinearVelocity(v);
        e->object->setAngularVelocity(w);
    }
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) const {
    const auto* e = static_cast<const Entry*>(rb.body_);
    if (!e) return {};
    return FromBt(angular ? e->object->getAngularVelocity() : e->object->getLinearVelocity());
}

Vec3 PhysicsWorld::BodyVelocityBeforeContacts(const Rigidbody& rb) const {
    const auto* e = static_cast<const Entry*>(rb.body_);
    if (!e) return {};
    return e->dynamic() ? e->velocity_before : FromBt(e->object->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vec3& v, bool angular) {
    auto* e = static_cast<Entry*>(rb.body_);
    if (!e || !Finite(v) || rb.isKinematic()) return;
    e->object->activate();
    if (angular) {
        e->object->setAngularVelocity(ToBt(v));
    } else {
        e->object->setLinearVelocity(ToBt(v));
        e->velocity_before = v;  // the next contact meets it at this speed
    }
}

void PhysicsWorld::ApplyForce(Rigidbody& rb, const Vec3& force, ForceMode mode) {
    auto* e = static_cast<Entry*>(rb.body_);
    if (!e || !Finite(force) || rb.isKinematic()) return;
    btRigidBody& o = *e->object;
    o.activate();
    // Taken from Bullet because RebuildBody uses 1 when the component's mass is unusable. With an
    // inverse mass of 0.5 the mass is 2, so an acceleration of 3 becomes a force of 6; the test
    // avoids dividing by zero.
    const float mass = o.getInvMass() > 0 ? 1.0f / o.getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force:
            // Forces gather until the next step and act over its length; the impulse and velocity
            // cases below change the velocity at once.
            o.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            o.applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            o.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            o.setLinearVelocity(o.getLinearVelocity() + ToBt(force));
            break;
    }
}

}  // namespace stunt::platform
