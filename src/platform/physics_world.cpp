#include "platform/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/moving_ground_vehicle.h"
#include "platform/transform.h"

namespace stunt::platform {

namespace {

// Collision filter groups; the values match Bullet's own so its defaults read the same.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 16;
constexpr int kGroupSolids = kGroupDynamic | kGroupStatic | kGroupKinematic;
constexpr int kMaskMoving = kGroupSolids | kGroupTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupKinematic;
// Solid contacts closer than this count as touching for the collision callbacks.
constexpr float kTouchDistance = 0.01f;
constexpr float kMinExtent = 1e-3f;
// A dynamic body slower than these for two seconds sleeps until something wakes it (a touch, a
// push, a teleport, a move of what it stands on), so that a block at rest stays where it came
// to rest instead of creeping on the solver's jitter. Well under any speed a player would see.
constexpr float kSleepLinear = 0.1f;   // metres per second
constexpr float kSleepAngular = 0.1f;  // radians per second

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
int LayerIndex(int layer) {
    return layer >= 0 && layer < kLayerCount ? layer : 0;
}
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// A Bullet shape with the data it points into.
struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
};

// Builds the shape, scaled. False (with `why`) when the data cannot make a shape.
bool MakeShape(const ColliderShape& in, const Vec3& scale, bool on_dynamic_body, ShapeHolder& out,
               std::string& why) {
    const Vec3 s = Abs(scale);
    if (!Finite(s) || !Finite(in.size) || !std::isfinite(in.radius) || !std::isfinite(in.height)) {
        why = "non-finite size";
        return false;
    }
    auto largest = [](float a, float b) { return std::max(a, b); };
    switch (in.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 half = Scale(Abs(in.size), s) * 0.5f;
            out.shape = std::make_unique<btBoxShape>(btVector3(std::max(half.x, kMinExtent),
                                                               std::max(half.y, kMinExtent),
                                                               std::max(half.z, kMinExtent)));
            return true;
        }
        case ColliderShape::Kind::Sphere: {
            float r = std::fabs(in.radius) * largest(s.x, largest(s.y, s.z));
            out.shape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = in.direction >= 0 && in.direction <= 2 ? in.direction : 1;
            float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
            float across =
                axis == 0 ? largest(s.y, s.z) : (axis == 1 ? largest(s.x, s.z) : largest(s.x, s.y));
            float r = std::max(std::fabs(in.radius) * across, kMinExtent);
            float cylinder = std::max(std::fabs(in.height) * along - 2 * r, 0.0f);
            if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            if (axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return true;
        }
        case ColliderShape::Kind::ConvexHull:
        case ColliderShape::Kind::TriangleMesh: {
            if (!in.vertices || in.vertices->empty()) {
                why = "no vertices";
                return false;
            }
            for (const Vec3& v : *in.vertices) {
                if (!Finite(v)) {
                    why = "non-finite vertex";
                    return false;
                }
            }
            bool hull = in.kind == ColliderShape::Kind::ConvexHull || on_dynamic_body;
            if (hull) {
                auto shape = std::make_unique<btConvexHullShape>();
                for (const Vec3& v : *in.vertices)
                    shape->addPoint(ToBt(Scale(v, scale)), false);
                shape->recalcLocalAabb();
                out.shape = std::move(shape);
                return true;
            }
            const auto& tris = in.triangles;
            if (!tris || tris->empty() || tris->size() % 3 != 0) {
                why = "triangle list is empty or not a multiple of 3";
                return false;
            }
            const std::size_t count = in.vertices->size();
            if (count > static_cast<std::size_t>(INT32_MAX) ||
                tris->size() > static_cast<std::size_t>(INT32_MAX)) {
                why = "mesh too large";
                return false;
            }
            for (std::uint32_t index : *tris) {
                if (index >= count) {
                    why = "triangle index out of range";
                    return false;
                }
            }
            out.vertices.reserve(count * 3);
            for (const Vec3& v : *in.vertices) {
                Vec3 p = Scale(v, scale);
                out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z});
            }
            out.indices.assign(tris->begin(), tris->end());
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(out.indices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.indices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(count);
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.vertices.data());
            part.m_vertexStride = 3 * sizeof(btScalar);
            out.mesh = std::make_unique<btTriangleIndexVertexArray>();
            out.mesh->addIndexedMesh(part, PHY_INTEGER);
            out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
            return true;
        }
    }
    why = "unknown shape";
    return false;
}

// One Bullet object: a static collider, a trigger volume, or a rigid body with its colliders.
// Static colliders and triggers watch their transform, so a step visits only those that moved.
struct Entry final : TransformWatcher {
    enum class Kind : std::uint8_t { Fixed, Trigger, Body };
    Kind kind = Kind::Fixed;
    bool queued = false;           // on the world's list of moved entries
    bool stays_awake = false;      // Body: a vehicle's wheels are no contacts, so it never sleeps
    Collider* collider = nullptr;  // Fixed and Trigger
    Rigidbody* body = nullptr;     // Body
    std::vector<Collider*> children;  // Body: compound child index -> collider
    std::vector<ShapeHolder> shapes;  // Fixed and Trigger: one; Body: one per child
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> object;
    Vec3 offset;  // from the object's origin to the Bullet frame, in the object's rotated frame
    Vec3 last_position;
    Quat last_rotation;
    // Body: the local pose and parent its transform had when last in step with the world, to
    // tell a move of its own from one of its parent.
    Vec3 last_local_position;
    Quat last_local_rotation;
    // The layer the broadphase last paired this object under (refreshed by the pair filter).
    mutable int layer = 0;
    const Transform* last_parent = nullptr;
    // Body: its velocity as the step began, before the solver answered its contacts.
    Vec3 velocity_before;
    int group = 0;
    int mask = 0;
    std::size_t slot = 0;
    std::vector<Entry*>* moved = nullptr;  // the world's list of watched entries to re-read

    void OnTransformChanged(Transform&) override {
        if (kind == Kind::Body) {
            if (tf->parent() != last_parent) OnReparented();
            return;
        }
        if (queued || !moved) return;
        queued = true;
        moved->push_back(this);
    }

    // The transform now shows where the world has the body.
    void NoteInStep() {
        last_position = tf->position();
        last_rotation = tf->rotation();
        last_local_position = tf->localPosition();
        last_local_rotation = tf->localRotation();
        last_parent = tf->parent();
    }

    // Told at once, before any later move of the new parent could hide it: a change of parent
    // that keeps the body's place is no move of the body.
    void OnReparented() {
        constexpr float kInPlace = 1e-3f;
        const Quat a = tf->rotation();
        const Quat& b = last_rotation;
        const float turn = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        if ((tf->position() - last_position).Length() < kInPlace && turn > 1.0f - 1e-6f)
            NoteInStep();
    }

    Transform* tf = nullptr;  // of the collider's or the body's object; fixed for the entry's life
    Transform& transform() const { return *tf; }
    bool dynamic() const { return kind == Kind::Body && !body->isKinematic(); }
    Collider* ColliderAt(int index) const {
        if (kind != Kind::Body) return collider;
        if (index >= 0 && static_cast<std::size_t>(index) < children.size())
            return children[static_cast<std::size_t>(index)];
        return children.empty() ? nullptr : children.front();
    }
};

const Entry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<const Entry*>(object->getUserPointer()) : nullptr;
}

// Broadphase filter: groups and masks, then the layer matrix.
struct LayerFilter : btOverlapFilterCallback {
    const std::array<std::uint32_t, kLayerCount>* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const Entry* e0 = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Entry* e1 = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!e0 || !e1) return true;
        // Layers as they are now: an object whose layer changed while it had no pairs is
        // paired under its new one, and remembers it for the step's layer check.
        e0->layer = LayerIndex(e0->transform().gameObject().layer());
        e1->layer = LayerIndex(e1->transform().gameObject().layer());
        return ((*matrix)[static_cast<std::size_t>(e0->layer)] >> e1->layer) & 1u;
    }
};

// Shared by ray and overlap queries: which objects a query sees.
struct QueryFilter {
    std::uint32_t layer_mask = kAllLayers;
    bool triggers = false;
    const btCollisionObject* exclude = nullptr;
    bool Accepts(const btBroadphaseProxy* proxy) const {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == exclude) return false;
        const Entry* e = EntryOf(object);
        if (!e) return false;
        if (!triggers && e->kind == Entry::Kind::Trigger) return false;
        return (layer_mask >> LayerIndex(e->transform().gameObject().layer())) & 1u;
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    int child = -1;
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        // For a compound the part index names the child that was hit.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }
};

// Wheel rays: they see solid bodies only, never trigger volumes nor the chassis itself.
class SolidRaycaster : public btVehicleRaycaster {
  public:
    SolidRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis, std::uint32_t mask)
        : world_(world), chassis_(chassis), mask_(mask) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        RayCallback ray(from, to);
        ray.filter.layer_mask = mask_;
        ray.filter.exclude = &chassis_;
        world_.rayTest(from, to, ray);
        btRigidBody* body =
            ray.hasHit() ? const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject))
                         : nullptr;
        if (body && !body->hasContactResponse()) body = nullptr;
        grounds.push_back(body);
        if (!body) return nullptr;
        body->activate();  // a wheel's push is no contact Bullet would wake it for
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return body;
    }

    std::vector<btRigidBody*> grounds;  // what each wheel stood on in the last update

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
    std::uint32_t mask_;
};

struct VehicleRecord {
    Entry* chassis = nullptr;
    std::unique_ptr<SolidRaycaster> raycaster;
    std::unique_ptr<MovingGroundVehicle> vehicle;
};

// A pair of colliders, lower id first.
struct Pair {
    std::uint64_t a = 0, b = 0;
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
};

Pair MakePair(Collider* x, Collider* y) {
    if (x->physicsId() > y->physicsId()) std::swap(x, y);
    return {x->physicsId(), y->physicsId(), x, y};
}

struct Touch {
    Pair pair;
    Vec3 velocity_a, velocity_b;
    std::vector<ContactPoint> contacts;  // normals point from b to a
};

enum class EventKind : std::uint8_t { Exit, Enter, Stay, Collision };

struct Event {
    EventKind kind;
    std::uint64_t a, b;
    Ref<Collider> ca, cb;
    std::size_t touch = 0;  // collisions: index into the step's touches
};

// Calls `call` on each component of the collider's object, then on those of its rigid body's
// object when that is another one. Components added meanwhile wait for the next step.
template <class Call>
void ForEachReceiver(Collider& collider, Call&& call) {
    auto visit = [&](GameObject& object) {
        const auto& list = object.components();
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n && i < list.size(); ++i)
            call(*list[i]);
    };
    GameObject& own = collider.gameObject();
    visit(own);
    if (Rigidbody* body = collider.attachedRigidbody(); body && &body->gameObject() != &own)
        visit(body->gameObject());
}

// Where the ray from `from` to `to` enters the box of half extents `half` (both in the box's
// frame), as a fraction of the ray, with the face's outward normal. False when the ray misses
// the box or starts inside it.
bool RayEntersBox(const btVector3& from, const btVector3& to, const btVector3& half,
                  btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < SIMD_EPSILON) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar near = (-half[i] - from[i]) / d[i];
        btScalar far = (half[i] - from[i]) / d[i];
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            axis = i;
        }
        leave = std::min(leave, far);
    }
    if (axis < 0 || enter < 0 || enter > leave || enter > 1) return false;
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Visits what the broadphase finds along a ray. Boxes, alone or as the parts of a body, are hit
// exactly: Bullet's iterative cast is off by centimetres on a long track piece, enough for a
// wheel resting on it to lose and find the road step after step. Other shapes go to Bullet.
struct ExactBoxRay : btBroadphaseRayCallback {
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& result;

    ExactBoxRay(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r)
        : from(f), to(t), result(r) {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            Hit(*object, static_cast<const btBoxShape&>(*shape), pose, -1);
        } else if (AllBoxes(*shape)) {
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                Hit(*object, static_cast<const btBoxShape&>(*compound.getChildShape(i)),
                    pose * compound.getChildTransform(i), i);
        } else {
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), object,
                                            shape, pose, result);
        }
        return true;
    }

    static bool AllBoxes(const btCollisionShape& shape) {
        if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        return true;
    }

    void Hit(const btCollisionObject& object, const btBoxShape& box, const btTransform& pose,
             int part) {
        const btTransform inverse = pose.inverse();
        btScalar fraction = 0;
        btVector3 normal;
        if (!RayEntersBox(inverse * from, inverse * to, box.getHalfExtentsWithMargin(), fraction,
                          normal) ||
            fraction >= result.m_closestHitFraction)
            return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = part;  // a body's part: the index of its collider
        btCollisionWorld::LocalRayResult hit(&object, part >= 0 ? &info : nullptr,
                                             pose.getBasis() * normal, fraction);
        result.addSingleResult(hit, true);
    }
};

// Bullet's world walks every collision object in a few places each step, asleep or not. A plain
// static here (not kinematic, never set to stay awake) sleeps from the moment it joins and
// nothing wakes it, and kinds only change while an object is out of the world, so two of those
// walks can keep to the other objects, taken in the order the stock walk would take them. The
// results are the same; far statics and triggers cost nothing there.
class MovingObjectsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        if (body->getActivationState() != ISLAND_SLEEPING || body->isKinematicObject() ||
            !body->isStaticObject())
            moving_.push_back(body);
    }
    void addRigidBody(btRigidBody* body) override {
        addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    void rayTest(const btVector3& from, const btVector3& to,
                 RayResultCallback& result) const override {
        ExactBoxRay visit(from, to, result);
        m_broadphasePairCache->rayTest(from, to, visit);
    }
    void removeRigidBody(btRigidBody* body) override {
        std::erase(moving_, body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }

    void updateAabbs() override {
        if (getForceUpdateAllAabbs()) {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        std::sort(moving_.begin(), moving_.end(), [](const btRigidBody* a, const btRigidBody* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        for (btRigidBody* body : moving_) {
            if (body->isActive()) updateSingleAabb(body);
        }
    }

  protected:
    void saveKinematicState(btScalar dt) override {
        for (btRigidBody* body : moving_) {
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(dt);
        }
    }

  private:
    std::vector<btRigidBody*> moving_;
};

}  // namespace

// ---------------------------------------------------------------- Impl

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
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
    std::vector<Pair> overlaps;  // trigger pairs overlapping after the last step, sorted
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

    // What a body met its contacts with: a dynamic one's velocity before the solver answered
    // them; a kinematic one's comes from its move and no contact changes it.
    static Vec3 VelocityBeforeStep(const Entry& e, const btCollisionObject& object) {
        if (e.dynamic()) return e.velocity_before;
        return FromBt(object.getInterpolationLinearVelocity());
    }

    void CollectContacts() {
        current.clear();
        touches.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const Entry* e0 = EntryOf(m->getBody0());
            const Entry* e1 = EntryOf(m->getBody1());
            if (!e0 || !e1) continue;
            const bool trigger =
                e0->kind == Entry::Kind::Trigger || e1->kind == Entry::Kind::Trigger;
            if (!trigger && !e0->dynamic() && !e1->dynamic()) continue;
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                const float d = pt.getDistance();
                if (d > (trigger ? 0.0f : kTouchDistance)) continue;
                Collider* c0 = e0->ColliderAt(pt.m_index0);
                Collider* c1 = e1->ColliderAt(pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                Pair pair = MakePair(c0, c1);
                if (trigger) {
                    current.push_back(pair);
                    continue;
                }
                const bool swapped = pair.ca != c0;
                Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from c1 towards c0
                ContactPoint cp{
                    FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                    swapped ? -normal : normal, d};
                auto it = std::find_if(touches.begin(), touches.end(),
                                       [&](const Touch& t) { return t.pair == pair; });
                if (it == touches.end()) {
                    const Vec3 v0 = VelocityBeforeStep(*e0, *m->getBody0());
                    const Vec3 v1 = VelocityBeforeStep(*e1, *m->getBody1());
                    touches.push_back({pair, swapped ? v1 : v0, swapped ? v0 : v1, {}});
                    it = touches.end() - 1;
                }
                it->contacts.push_back(cp);
            }
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        std::sort(touches.begin(), touches.end(),
                  [](const Touch& x, const Touch& y) { return x.pair < y.pair; });
    }

    void BuildEvents() {
        events.clear();
        auto add = [&](EventKind kind, const Pair& p, std::size_t touch = 0) {
            events.push_back({kind, p.a, p.b, Ref<Collider>(p.ca), Ref<Collider>(p.cb), touch});
        };
        std::size_t i = 0, j = 0;
        std::vector<std::size_t> entered;
        while (i < overlaps.size() || j < current.size()) {
            if (j == current.size() || (i < overlaps.size() && overlaps[i] < current[j])) {
                add(EventKind::Exit, overlaps[i++]);
            } else if (i == overlaps.size() || current[j] < overlaps[i]) {
                entered.push_back(j++);
            } else {
                ++i;
                ++j;
            }
        }
        for (std::size_t k : entered)
            add(EventKind::Enter, current[k]);
        for (const Pair& p : current)
            add(EventKind::Stay, p);
        for (std::size_t k = 0; k < touches.size(); ++k)
            add(EventKind::Collision, touches[k].pair, k);
        overlaps.swap(current);
    }

    void Dispatch(const std::vector<Event>& list, const std::vector<Touch>& touch_list) {
        for (const Event& ev : list) {
            // A hook earlier in this list may have switched one of the two off.
            Collider* a = ev.ca.get();
            Collider* b = ev.cb.get();
            if (ev.kind != EventKind::Exit) {
                if (!a || !b || a->physicsId() != ev.a || b->physicsId() != ev.b) continue;
            } else if (!a || !b) {
                continue;
            }
            Deliver(ev, *a, *b, touch_list, false);
            if (ev.ca.get() && ev.cb.get()) Deliver(ev, *b, *a, touch_list, true);
        }
    }

    static void Deliver(const Event& ev, Collider& self, Collider& other,
                        const std::vector<Touch>& touch_list, bool second) {
        switch (ev.kind) {
            case EventKind::Exit:
                ForEachReceiver(self, [&](Component& c) { c.OnTriggerExit(other); });
                break;
            case EventKind::Enter:
                ForEachReceiver(self, [&](Component& c) { c.OnTriggerEnter(other); });
                break;
            case EventKind::Stay:
                ForEachReceiver(self, [&](Component& c) { c.OnTriggerStay(other); });
                break;
            case EventKind::Collision: {
                const Touch& t = touch_list[ev.touch];
                Collision collision;
                collision.other = &other;
                collision.relativeVelocity =
                    second ? t.velocity_a - t.velocity_b : t.velocity_b - t.velocity_a;
                collision.contacts = t.contacts;
                if (second) {
                    for (ContactPoint& cp : collision.contacts)
                        cp.normal = -cp.normal;
                }
                ForEachReceiver(self, [&](Component& c) { c.OnCollisionStay(collision); });
                break;
            }
        }
    }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world forget it.
    for (auto& e : impl_->fixed) {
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
    return dynamic_cast<PhysicsWorld*>(engine.physics());
}

PhysicsWorld* PhysicsWorld::Ensure(Engine& engine) {
    if (!engine.physics()) engine.SetPhysics(std::make_unique<PhysicsWorld>());
    PhysicsWorld* world = Of(engine);
    if (!world) engine.log().Error("Physics: the engine runs another physics system");
    return world;
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    ++step_count_;
    Impl& m = *impl_;
    m.SyncBeforeStep(dt);
    m.world.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.CollectContacts();
    m.BuildEvents();
    // Hooks may start queries or register colliders: dispatch from copies of this step's lists.
    std::vector<Event> events;
    events.swap(m.events);
    std::vector<Touch> touches;
    touches.swap(m.touches);
    m.dispatching = true;
    m.Dispatch(events, touches);
    while (!m.late_exits.empty()) {
        std::vector<Event> exits;
        exits.swap(m.late_exits);
        m.Dispatch(exits, {});
    }
    m.dispatching = false;
    events.clear();
    touches.clear();
    if (m.events.empty()) m.events.swap(events);
    if (m.touches.empty()) m.touches.swap(touches);
}

Vec3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    if (!Finite(g)) return;
    impl_->world.setGravity(ToBt(g));
    for (auto& e : impl_->bodies) {
        e->object->activate();
        if (!e->body->useGravity()) e->object->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    const std::size_t la = static_cast<std::size_t>(LayerIndex(a));
    const std::size_t lb = static_cast<std::size_t>(LayerIndex(b));
    auto& mx = impl_->layer_matrix;
    if (ignore) {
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

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                           RaycastHit* hit, std::uint32_t layer_mask, bool hit_triggers,
                           const Rigidbody* ignore) const {
    Vec3 dir = direction.Normalized();
    if (!Finite(origin) || dir.SquaredLength() == 0 || !(max_distance > 0)) return false;
    max_distance = std::min(max_distance, 1e6f);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * max_distance);
    RayCallback ray(from, to);
    ray.filter.layer_mask = layer_mask;
    ray.filter.triggers = hit_triggers;
    if (ignore && ignore->world_ == this && ignore->body_)
        ray.filter.exclude = static_cast<const Entry*>(ignore->body_)->object.get();
    impl_->world.rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    if (hit) {
        const Entry* e = EntryOf(ray.m_collisionObject);
        hit->collider = e ? e->ColliderAt(ray.child) : nullptr;
        hit->point = FromBt(ray.m_hitPointWorld);
        hit->normal = FromBt(ray.m_hitNormalWorld.normalized());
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
            if (cp.getDistance() > 0) return 0;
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
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->physicsId() < b->physicsId(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::uint32_t PhysicsWorld::AddVehicle(Rigidbody& chassis, const std::vector<WheelSetup>& wheels) {
    auto* e = static_cast<Entry*>(chassis.body_);
    if (!e || chassis.world_ != this) return 0;
    Impl& m = *impl_;
    auto record = std::make_unique<VehicleRecord>();
    record->chassis = e;
    e->stays_awake = true;
    e->object->forceActivationState(DISABLE_DEACTIVATION);
    record->raycaster = std::make_unique<SolidRaycaster>(
        m.world, *e->object, m.layer_matrix[static_cast<std::size_t>(e->layer)]);
    btRaycastVehicle::btVehicleTuning tuning;
    record->vehicle = std::make_unique<MovingGroundVehicle>(
        tuning, e->object.get(), record->raycaster.get(), record->raycaster->grounds);
    record->vehicle->setCoordinateSystem(0, 1, 2);
    for (const WheelSetup& w : wheels) {
        tuning.m_suspensionStiffness = w.suspensionStiffness;
        tuning.m_suspensionCompression = w.dampingCompression;
        tuning.m_suspensionDamping = w.dampingRelaxation;
        tuning.m_maxSuspensionTravelCm = w.maxSuspensionTravel * 100.0f;
        tuning.m_frictionSlip = w.frictionSlip;
        tuning.m_maxSuspensionForce = w.maxSuspensionForce;
        btWheelInfo& info = record->vehicle->addWheel(
            ToBt(w.connection - e->offset), btVector3(0, -1, 0), btVector3(-1, 0, 0),
            w.suspensionRestLength, w.radius, tuning, w.front);
        info.m_rollInfluence = w.rollInfluence;
    }
    const std::uint32_t id = m.next_vehicle_id++;
    m.vehicles.emplace(id, std::move(record));
    return id;
}

void PhysicsWorld::RemoveVehicle(std::uint32_t id) {
    auto it = impl_->vehicles.find(id);
    if (it == impl_->vehicles.end()) return;
    impl_->vehicles.erase(it);
}

bool PhysicsWorld::HasVehicle(std::uint32_t id) const {
    return impl_->vehicles.count(id) != 0;
}

void PhysicsWorld::SetWheelControls(std::uint32_t id, std::size_t wheel, float engine_force,
                                    float brake, float steer_degrees) {
    auto it = impl_->vehicles.find(id);
    if (it == impl_->vehicles.end()) return;
    btRaycastVehicle& v = *it->second->vehicle;
    if (wheel >= static_cast<std::size_t>(v.getNumWheels())) return;
    const int i = static_cast<int>(wheel);
    auto finite = [](float x) { return std::isfinite(x) ? x : 0.0f; };
    v.applyEngineForce(finite(engine_force), i);
    v.setBrake(std::max(finite(brake), 0.0f), i);
    v.setSteeringValue(finite(steer_degrees) * kDegToRad, i);
}

std::optional<WheelState> PhysicsWorld::Wheel(std::uint32_t id, std::size_t wheel) const {
    auto it = impl_->vehicles.find(id);
    if (it == impl_->vehicles.end()) return std::nullopt;
    btRaycastVehicle& v = *it->second->vehicle;
    if (wheel >= static_cast<std::size_t>(v.getNumWheels())) return std::nullopt;
    const int i = static_cast<int>(wheel);
    // Working out the wheel's pose clears its contact flag: keep the one of the last step.
    btWheelInfo& info = v.getWheelInfo(i);
    const bool in_contact = info.m_raycastInfo.m_isInContact;
    v.updateWheelTransform(i, false);
    info.m_raycastInfo.m_isInContact = in_contact;
    WheelState s;
    s.position = FromBt(info.m_worldTransform.getOrigin());
    s.rotation = FromBt(info.m_worldTransform.getRotation());
    s.grounded = info.m_raycastInfo.m_isInContact;
    s.skid = info.m_skidInfo;
    return s;
}

void PhysicsWorld::ResetWheels(std::uint32_t id) {
    auto it = impl_->vehicles.find(id);
    if (it == impl_->vehicles.end()) return;
    btRaycastVehicle& v = *it->second->vehicle;
    v.resetSuspension();
    for (int i = 0; i < v.getNumWheels(); ++i) {
        btWheelInfo& info = v.getWheelInfo(i);
        info.m_rotation = 0;
        info.m_deltaRotation = 0;
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_groundObject = nullptr;
    }
}

std::vector<Collider*> PhysicsWorld::TriggerOverlaps(const Collider& collider) const {
    std::vector<Collider*> found;
    const std::uint64_t id = collider.physicsId();
    if (id == 0) return found;
    for (const Pair& p : impl_->overlaps) {
        if (p.a == id) found.push_back(p.cb);
        if (p.b == id) found.push_back(p.ca);
    }
    std::sort(found.begin(), found.end(),
              [](const Collider* x, const Collider* y) { return x->physicsId() < y->physicsId(); });
    return found;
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

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    if (c.registered()) return;
    Impl& m = *impl_;
    Rigidbody* rb = c.isTrigger ? nullptr : Impl::BodyInWorld(c, this);
    ShapeHolder holder;
    std::string why;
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
    std::vector<Event> exits;
    const std::uint64_t id = c.physicsId();
    std::erase_if(m.overlaps, [&](const Pair& p) {
        if (p.a != id && p.b != id) return false;
        exits.push_back({EventKind::Exit, p.a, p.b, Ref<Collider>(p.ca), Ref<Collider>(p.cb), 0});
        return true;
    });
    c.physics_id_ = 0;
    c.entry_ = nullptr;
    if (m.dispatching) {
        m.late_exits.insert(m.late_exits.end(), exits.begin(), exits.end());
    } else {
        m.Dispatch(exits, {});
    }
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
    m.WakeAround(*e->object);
    m.world.removeRigidBody(e->object.get());
    e->tf->Unwatch(*e);
    std::vector<Collider*> children = std::move(e->children);
    rb.world_ = nullptr;
    rb.body_ = nullptr;
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(),
                           [&](const std::unique_ptr<Entry>& p) { return p.get() == e; });
    std::unique_ptr<Entry> keep = std::move(*it);
    m.bodies.erase(it);
    // Its colliders stay in the world: static again, or part of a body further up.
    for (Collider* c : children) {
        const std::uint64_t id = c->physics_id_;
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
    auto* e = static_cast<const Entry*>(rb.body_);
    if (!e) return {};
    return FromBt(angular ? e->object->getAngularVelocity() : e->object->getLinearVelocity());
}

Vec3 PhysicsWorld::BodyVelocityBeforeContacts(const Rigidbody& rb) const {
    auto* e = static_cast<const Entry*>(rb.body_);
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

void PhysicsWorld::ApplyForce(Rigidbody& rb, const Vec3& f, ForceMode mode) {
    auto* e = static_cast<Entry*>(rb.body_);
    if (!e || !Finite(f) || rb.isKinematic()) return;
    btRigidBody& o = *e->object;
    o.activate();
    const float mass = o.getInvMass() > 0 ? 1.0f / o.getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force:
            o.applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            o.applyCentralForce(ToBt(f * mass));
            break;
        case ForceMode::Impulse:
            o.applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            o.setLinearVelocity(o.getLinearVelocity() + ToBt(f));
            break;
    }
}

}  // namespace stunt::platform
