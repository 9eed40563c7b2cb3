// The physics world's state and the work of a step. Private to the physics world's files.
#pragma once

#include "platform/physics/physics_world_internal.h"

namespace stunt::platform {

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    SolidRayBroadphase broadphase{kGroupTrigger};
    btSequentialImpulseConstraintSolver solver;
    MovingObjectsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    std::array<std::uint32_t, kLayerCount> layer_matrix{};
    std::vector<std::unique_ptr<Entry>> fixed;  // static colliders and triggers
    std::vector<Entry*> moved;                  // fixed entries whose transforms were written
    std::vector<Entry*> relayered;              // scratch of the step's layer check
    std::vector<std::unique_ptr<Entry>> bodies;
    std::map<std::uint32_t, std::unique_ptr<VehicleRecord>> vehicles;
    std::uint64_t next_collider_id = 1;
    std::uint32_t next_vehicle_id = 1;
    std::uint64_t wheel_epoch = 1;  // see VehicleRecord::known
    std::vector<Pair> overlaps;     // trigger pairs overlapping after the last step, sorted
    // Scratch of one step, kept to reuse its memory.
    std::vector<Pair> current;
    std::vector<Touch> touches;
    std::vector<Event> events;
    // Exits of colliders that left while this step's callbacks ran: they follow the step's list.
    bool dispatching = false;
    std::vector<Event> late_exits;

    Impl() {
        layer_matrix.fill(kAllLayers);
        filter.matrix = &layer_matrix;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Only moving objects need new bounds each step; moved statics are refreshed by hand.
        world.setForceUpdateAllAabbs(false);
        // Wheels push before the step integrates, so that a vehicle at rest reads no velocity
        // (as an action, after the step, its suspension's push would show as speed).
        world.setInternalTickCallback(
            [](btDynamicsWorld* w, btScalar dt) {
                auto* self = static_cast<Impl*>(w->getWorldUserInfo());
                for (auto& [id, v] : self->vehicles)
                    v->vehicle->updateVehicle(dt);
            },
            this, true);
    }
    Impl(const Impl&) = delete;  // Bullet's objects point at one another
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        vehicles.clear();
        for (auto& e : fixed) {
            e->tf->Unwatch(*e);
            world.removeRigidBody(e->object.get());
        }
        for (auto& e : bodies) {
            e->tf->Unwatch(*e);
            world.removeRigidBody(e->object.get());
        }
    }

    static btTransform PoseOf(const Entry& e, const Vec3& p, const Quat& q) {
        return btTransform(ToBt(q), ToBt(p + q * e.offset));
    }

    void AddToWorld(Entry& e) {
        world.addRigidBody(e.object.get(), e.group, e.mask);
        if (e.kind == Entry::Kind::Body && !e.body->useGravity())
            e.object->setGravity(btVector3(0, 0, 0));
    }

    // ---- static colliders and triggers

    Entry* AddFixed(Collider& c, ShapeHolder holder) {
        auto owned = std::make_unique<Entry>();
        Entry& e = *owned;
        e.kind = c.isTrigger ? Entry::Kind::Trigger : Entry::Kind::Fixed;
        e.collider = &c;
        e.tf = &c.transform();
        e.layer = LayerIndex(c.gameObject().layer());
        Transform& t = c.transform();
        e.offset = Scale(c.center, t.lossyScale());
        e.shapes.push_back(std::move(holder));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shapes.back().shape.get());
        e.object = std::make_unique<btRigidBody>(info);
        e.object->setUserPointer(&e);
        // A trigger carried by a rigid body moves every step; others are static.
        const bool carried = c.isTrigger && c.attachedRigidbody() != nullptr;
        int flags = e.object->getCollisionFlags();
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (carried) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        e.object->setCollisionFlags(flags);
        if (carried) e.object->setActivationState(DISABLE_DEACTIVATION);
        e.group = (carried ? kGroupKinematic : kGroupStatic) | (c.isTrigger ? kGroupTrigger : 0);
        e.mask = carried ? kMaskMoving : kMaskStatic;
        e.last_position = t.position();
        e.last_rotation = t.rotation();
        e.object->setWorldTransform(PoseOf(e, e.last_position, e.last_rotation));
        e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
        AddToWorld(e);
        e.slot = fixed.size();
        e.moved = &moved;
        t.Watch(e);
        fixed.push_back(std::move(owned));
        c.entry_ = &e;
        return &e;
    }

    // Sleeping bodies whose bounds touch the object's wake: what held them up may be gone.
    void WakeAround(const btCollisionObject& object) {
        const btBroadphaseProxy* near = object.getBroadphaseHandle();
        if (!near) return;
        const btVector3 reach(0.05f, 0.05f, 0.05f);
        for (auto& body : bodies) {
            btRigidBody& o = *body->object;
            const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
            if (&o == &object || o.isActive() || !proxy) continue;
            if (TestAabbAgainstAabb2(near->m_aabbMin - reach, near->m_aabbMax + reach,
                                     proxy->m_aabbMin, proxy->m_aabbMax))
                o.activate();
        }
    }

    void RemoveFixed(Entry& e) {
        WakeAround(*e.object);
        e.tf->Unwatch(e);
        if (e.queued) std::erase(moved, &e);
        world.removeRigidBody(e.object.get());
        std::size_t slot = e.slot;
        if (slot + 1 != fixed.size()) {
            std::swap(fixed[slot], fixed.back());
            fixed[slot]->slot = slot;
        }
        fixed.pop_back();
    }

    // ---- rigid bodies

    static Rigidbody* BodyInWorld(Collider& c, PhysicsWorld* self) {
        for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
            for (Rigidbody* rb : o->GetComponents<Rigidbody>()) {
                if (rb->world_ == self) return rb;
            }
        }
        return nullptr;
    }

    // Rebuilds the compound from the children, the mass and the flags, and puts the body back
    // into the world: after any change of its colliders or its kinematic switch.
    void RebuildBody(Entry& e, bool in_world) {
        Rigidbody& rb = *e.body;
        if (in_world) world.removeRigidBody(e.object.get());
        Transform& t = rb.transform();
        const Vec3 scale = t.lossyScale();
        e.offset = Scale(rb.centerOfMass(), scale);
        auto compound = std::make_unique<btCompoundShape>(true);
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        const Quat inverse = q.Inverse();
        for (std::size_t i = 0; i < e.children.size(); ++i) {
            Collider& c = *e.children[i];
            Transform& ct = c.transform();
            Quat rel = (inverse * ct.rotation()).Normalized();
            Vec3 at = inverse * (ct.position() - p);
            Vec3 centre = at + rel * Scale(c.center, ct.lossyScale()) - e.offset;
            compound->addChildShape(btTransform(ToBt(rel), ToBt(centre)), e.shapes[i].shape.get());
        }
        e.object->setCollisionShape(compound.get());
        e.compound = std::move(compound);
        const bool kinematic = rb.isKinematic();
        int flags = e.object->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        e.object->setCollisionFlags(flags);
        const float mass = std::isfinite(rb.mass()) && rb.mass() > 0 ? rb.mass() : 1.0f;
        if (kinematic) {
            e.object->setMassProps(0, btVector3(0, 0, 0));
            e.object->setLinearVelocity(btVector3(0, 0, 0));
            e.object->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            btVector3 inertia(mass, mass, mass);
            if (e.compound->getNumChildShapes() > 0)
                e.compound->calculateLocalInertia(mass, inertia);
            e.object->setMassProps(mass, inertia);
        }
        e.object->updateInertiaTensor();
        if (kinematic || e.stays_awake) {
            e.object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            e.object->forceActivationState(ACTIVE_TAG);
            e.object->setDeactivationTime(0);
            e.object->setSleepingThresholds(kSleepLinear, kSleepAngular);
        }
        e.group = kinematic ? kGroupKinematic : kGroupDynamic;
        e.mask = kMaskMoving;
        e.layer = LayerIndex(rb.gameObject().layer());
        e.object->setWorldTransform(PoseOf(e, p, q));
        e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
        e.NoteInStep();
        AddToWorld(e);
        ++wheel_epoch;
    }

    // A dynamic body is simulated in world space: a moving parent does not move it (whatever
    // carries it does so through contacts), nor does a change of parent that keeps its place.
    // Only a change of its own pose is a teleport.
    static bool MovedOnlyWithItsParent(const Entry& e) {
        const Transform& t = e.transform();
        return t.parent() == e.last_parent && t.localPosition() == e.last_local_position &&
               t.localRotation() == e.last_local_rotation;
    }

    void RemoveVehiclesOf(const Entry& e) {
        for (auto it = vehicles.begin(); it != vehicles.end();) {
            if (it->second->chassis == &e) {
                it = vehicles.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- steps

    // A layer changed since the object joined: new pairs follow the new layer at once.
    void SyncLayer(Entry& e) {
        const int layer = LayerIndex(e.transform().gameObject().layer());
        if (layer == e.layer) return;
        e.layer = layer;
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(e.object->getBroadphaseHandle(),
                                                                  &dispatcher);
    }

    // Only objects with broadphase pairs can hold pairs made under an old layer; the others are
    // paired under their current layer when they next meet something.
    void SyncFixedLayers() {
        relayered.clear();
        const btBroadphasePairArray& pairs =
            broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            for (const btBroadphaseProxy* proxy : {pairs[i].m_pProxy0, pairs[i].m_pProxy1}) {
                const Entry* e =
                    EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                if (!e || e->kind == Entry::Kind::Body) continue;
                if (LayerIndex(e->transform().gameObject().layer()) == e->layer) continue;
                relayered.push_back(const_cast<Entry*>(e));
            }
        }
        std::sort(relayered.begin(), relayered.end(), [](const Entry* x, const Entry* y) {
            return x->collider->physicsId() < y->collider->physicsId();
        });
        relayered.erase(std::unique(relayered.begin(), relayered.end()), relayered.end());
        for (Entry* e : relayered)
            SyncLayer(*e);
    }

    void SyncBeforeStep(float dt) {
        SyncFixedLayers();
        // In the order the moves were made, so equal inputs give equal results.
        for (Entry* entry : moved) {
            Entry& e = *entry;
            e.queued = false;
            Transform& t = *e.tf;
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (p == e.last_position && q == e.last_rotation) continue;
            e.last_position = p;
            e.last_rotation = q;
            WakeAround(*e.object);
            e.object->setWorldTransform(PoseOf(e, p, q));
            world.updateSingleAabb(e.object.get());
            WakeAround(*e.object);
        }
        moved.clear();
        for (auto& owned : bodies) {
            Entry& e = *owned;
            SyncLayer(e);
            Rigidbody& rb = *e.body;
            Transform& t = rb.transform();
            Vec3 p = t.position();
            Quat q = t.rotation();
            btRigidBody& o = *e.object;
            if (p != e.last_position || q != e.last_rotation) {
                if (!rb.isKinematic() && MovedOnlyWithItsParent(e)) {
                    t.SetPositionAndRotation(e.last_position, e.last_rotation);
                    e.NoteInStep();
                } else {
                    e.NoteInStep();
                    o.setWorldTransform(PoseOf(e, p, q));
                    // Dynamic: a teleport, velocity kept. Kinematic: Bullet derives the body's
                    // velocity from the move.
                    if (!rb.isKinematic()) {
                        o.setInterpolationWorldTransform(o.getWorldTransform());
                        o.activate();
                    }
                }
            }
            if (rb.isKinematic()) continue;
            if (rb.drag() > 0) o.setLinearVelocity(o.getLinearVelocity() / (1.0f + rb.drag() * dt));
            if (rb.angularDrag() > 0)
                o.setAngularVelocity(o.getAngularVelocity() / (1.0f + rb.angularDrag() * dt));
            e.velocity_before = FromBt(o.getLinearVelocity());
        }
    }

    void WriteBack() {
        for (auto& owned : bodies) {
            Entry& e = *owned;
            if (!e.dynamic()) continue;
            const btTransform& tr = e.object->getWorldTransform();
            Quat q = FromBt(tr.getRotation()).Normalized();
            Vec3 p = FromBt(tr.getOrigin()) - q * e.offset;
            Transform& t = e.body->transform();
            t.SetPositionAndRotation(p, q);
            // Keep what the transform reports, so that only a real move counts as one.
            e.NoteInStep();
        }
    }

    // ---- contacts and triggers (physics_world_contacts.cpp)

    // What a body met its contacts with: a dynamic one's velocity before the solver answered
    // them; a kinematic one's comes from its move and no contact changes it.
    static Vec3 VelocityBeforeStep(const Entry& e, const btCollisionObject& object);
    // This step's trigger pairs into `current`, solid touches into `touches`, both sorted.
    void CollectContacts();
    // Exits, enters, stays and collisions of the step, from the last step's overlaps and this
    // one's.
    void BuildEvents();
    // Runs the step's events, then the exits of colliders that left while they ran.
    void DispatchStepEvents();
    void Dispatch(const std::vector<Event>& list, const std::vector<Touch>& touch_list);
    static void Deliver(const Event& ev, Collider& self, Collider& other,
                        const std::vector<Touch>& touch_list, bool second);
    // Ends the overlaps of the collider with this id; their exits are returned, not delivered.
    std::vector<Event> TakeOverlapsOf(std::uint64_t id);
    // Delivers exits of a collider that left: now, or after the step's list while that runs.
    void DispatchExits(std::vector<Event> exits);
};

}  // namespace stunt::platform
