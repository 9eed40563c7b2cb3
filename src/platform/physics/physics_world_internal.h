// Types and helpers shared by the physics world's translation units. Private to them.
#pragma once

#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/physics/collider.h"
#include "platform/physics/solid_ray_broadphase_internal.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/vehicle/moving_ground_vehicle.h"

namespace stunt::platform {

namespace physics_detail {

// Collision filter groups; the values match Bullet's own so its defaults read the same.
inline constexpr int kGroupDynamic = 1;
inline constexpr int kGroupStatic = 2;
inline constexpr int kGroupKinematic = 4;
inline constexpr int kGroupTrigger = 16;
inline constexpr int kGroupSolids = kGroupDynamic | kGroupStatic | kGroupKinematic;
inline constexpr int kMaskMoving = kGroupSolids | kGroupTrigger;
inline constexpr int kMaskStatic = kGroupDynamic | kGroupKinematic;
// Solid contacts closer than this count as touching for the collision callbacks.
inline constexpr float kTouchDistance = 0.01f;
inline constexpr float kMinExtent = 1e-3f;
// A dynamic body slower than these for two seconds sleeps until something wakes it (a touch, a
// push, a teleport, a move of what it stands on), so that a block at rest stays where it came
// to rest instead of creeping on the solver's jitter. Well under any speed a player would see.
inline constexpr float kSleepLinear = 0.1f;   // metres per second
inline constexpr float kSleepAngular = 0.1f;  // radians per second

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline int LayerIndex(int layer) {
    return layer >= 0 && layer < kLayerCount ? layer : 0;
}
inline bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// A Bullet shape with the data it points into.
struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
};

// A hull or a triangle mesh from the collider's vertices; on a moving body always the hull, as
// Bullet's triangle mesh is for static geometry. False (with `why`) on bad data.
inline bool MakeMeshShape(const ColliderShape& in, const Vec3& scale, bool on_dynamic_body,
                          ShapeHolder& out, std::string& why) {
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

// Builds the shape, scaled. False (with `why`) when the data cannot make a shape.
inline bool MakeShape(const ColliderShape& in, const Vec3& scale, bool on_dynamic_body,
                      ShapeHolder& out, std::string& why) {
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
        case ColliderShape::Kind::TriangleMesh:
            return MakeMeshShape(in, scale, on_dynamic_body, out, why);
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

inline const Entry* EntryOf(const btCollisionObject* object) {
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

class MovingObjectsWorld;

// Wheel rays: they see solid bodies only, never trigger volumes nor the chassis itself.
class SolidRaycaster : public btVehicleRaycaster {
  public:
    SolidRaycaster(MovingObjectsWorld& world, const btCollisionObject& chassis, std::uint32_t mask)
        : world_(world), chassis_(chassis), mask_(mask) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

    std::vector<btRigidBody*> grounds;  // what each wheel stood on in the last update

  private:
    MovingObjectsWorld& world_;
    const btCollisionObject& chassis_;
    std::uint32_t mask_;
};

struct VehicleRecord {
    Entry* chassis = nullptr;
    std::unique_ptr<SolidRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;  // a moving-ground vehicle
    // Each wheel's pose as last worked out, good while the world's wheel epoch is the same:
    // the pose changes only with a step, the chassis's rebuild, a reset or a new steering angle.
    struct KnownWheel {
        std::uint64_t epoch = 0;
        WheelState state;
    };
    std::vector<KnownWheel> known;
};

// A pair of colliders, lower id first.
struct Pair {
    std::uint64_t a = 0, b = 0;
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
};

inline Pair MakePair(Collider* x, Collider* y) {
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
    EventKind kind = EventKind::Exit;
    std::uint64_t a = 0, b = 0;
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
inline bool RayEntersBox(const btVector3& from, const btVector3& to, const btVector3& half,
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
        btCollisionWorld::LocalShapeInfo info{};
        info.m_shapePart = -1;
        info.m_triangleIndex = part;  // a body's part: the index of its collider
        btCollisionWorld::LocalRayResult hit(&object, part >= 0 ? &info : nullptr,
                                             pose.getBasis() * normal, fraction);
        result.addSingleResult(hit, true);
    }
};

// Objects in the order of the world's array, as Bullet's own walks take them.
inline void SortByWorldIndex(std::vector<btRigidBody*>& bodies) {
    std::sort(bodies.begin(), bodies.end(), [](const btRigidBody* a, const btRigidBody* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
}

// The two walks of the island set-up over the world's moving objects only (see below): every
// other object is a sleeping static, for which the stock walks only ever write the same marks
// (no island, no solver body), and those it got when it joined.
class MovingIslands : public btSimulationIslandManager {
  public:
    explicit MovingIslands(std::vector<btRigidBody*>& moving) : moving_(moving) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        SortByWorldIndex(moving_);
        int index = 0;
        for (btRigidBody* body : moving_) {
            if (!body->isStaticOrKinematicObject()) body->setIslandTag(index++);
            body->setCompanionId(-1);
            body->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }
    void storeIslandActivationState(btCollisionWorld* /*world*/) override {
        int index = 0;
        for (btRigidBody* body : moving_) {
            if (body->isStaticOrKinematicObject()) {
                body->setIslandTag(-1);
                body->setCompanionId(-2);
                continue;
            }
            body->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = body->getWorldArrayIndex();
            body->setCompanionId(-1);
            ++index;
        }
    }

  private:
    std::vector<btRigidBody*>& moving_;
};

// Bullet's world walks every collision object in a few places each step, asleep or not. A plain
// static here (not kinematic, never set to stay awake) sleeps from the moment it joins and
// nothing wakes it, and kinds only change while an object is out of the world, so those walks
// (the bounds, the kinematic state, the islands) can keep to the other objects, taken in the
// order the stock walk would take them. The results are the same; far statics and triggers cost
// nothing there.
class MovingObjectsWorld : public btDiscreteDynamicsWorld {
  public:
    MovingObjectsWorld(btDispatcher* dispatcher, SolidRayBroadphase* broadphase,
                       btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config),
          broadphase_(*broadphase) {
        // The world frees its island manager as it made it: aligned, through the virtual
        // destructor.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(MovingIslands), 16)) MovingIslands(moving_);
    }
    MovingObjectsWorld(const MovingObjectsWorld&) = delete;
    MovingObjectsWorld& operator=(const MovingObjectsWorld&) = delete;
    ~MovingObjectsWorld() override = default;

    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        if (body->getActivationState() != ISLAND_SLEEPING || body->isKinematicObject() ||
            !body->isStaticObject()) {
            moving_.push_back(body);
        } else {
            // The marks the stock island walks leave on a static.
            body->setIslandTag(-1);
            body->setCompanionId(-2);
            body->setHitFraction(1);
        }
    }
    void addRigidBody(btRigidBody* body) override {
        addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    void rayTest(const btVector3& from, const btVector3& to,
                 RayResultCallback& result) const override {
        ExactBoxRay visit(from, to, result);
        m_broadphasePairCache->rayTest(from, to, visit);
    }
    // The same for a ray that ignores trigger volumes, without walking them.
    void rayTestSolids(const btVector3& from, const btVector3& to,
                       RayResultCallback& result) const {
        ExactBoxRay visit(from, to, result);
        broadphase_.rayTestSolids(from, to, visit);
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
        SortByWorldIndex(moving_);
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
    SolidRayBroadphase& broadphase_;
    std::vector<btRigidBody*> moving_;
};

}  // namespace physics_detail

using namespace physics_detail;

}  // namespace stunt::platform
