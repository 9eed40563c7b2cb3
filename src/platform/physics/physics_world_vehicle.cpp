/*
 * Runs raycast vehicles on top of Bullet: casts the wheel rays, builds and removes vehicles, feeds
 * them controls and reports wheel poses. A vehicle is a record found by id, holding its chassis
 * entry, raycaster, Bullet vehicle and one cached state per wheel. Wheel() fills that cache, which
 * holds for one wheel epoch; steering changes and resets drop it early. Calls with an unknown id
 * or wheel index do nothing or return an empty result.
 */
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_world_impl.h"

namespace stunt::platform {

void* physics_detail::SolidRaycaster::castRay(const btVector3& from, const btVector3& to,
                                              btVehicleRaycasterResult& result) {
    RayCallback ray(from, to);
    ray.filter.layer_mask = mask_;
    // The chassis must be left out, or a wheel could find its own vehicle as the ground.
    ray.filter.exclude = &chassis_;
    world_.rayTestSolids(from, to, ray);
    btRigidBody* body = ray.hasHit()
                            ? const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject))
                            : nullptr;
    // A body that gives no contact response counts as a miss, and nothing behind it is looked for.
    if (body && !body->hasContactResponse()) body = nullptr;
    // Misses are recorded too, as null, so that the list keeps one entry per cast, in cast order.
    grounds.push_back(body);
    if (!body) return nullptr;
    body->activate();  // a wheel's push is no contact Bullet would wake it for
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return body;
}

std::uint32_t PhysicsWorld::AddVehicle(Rigidbody& chassis, const std::vector<WheelSetup>& wheels) {
    auto* e = static_cast<Entry*>(chassis.body_);
    if (!e || chassis.world_ != this) return 0;
    Impl& m = *impl_;
    auto record = std::make_unique<VehicleRecord>();
    record->chassis = e;
    // The flag is needed besides the state below: rebuilding the body sets its activation afresh
    // and reads the flag to keep it awake.
    e->stays_awake = true;
    e->object->forceActivationState(DISABLE_DEACTIVATION);
    // The mask is the chassis layer's row of the matrix, so wheels stand on the layers the chassis
    // collides with.
    record->raycaster = std::make_unique<SolidRaycaster>(
        m.world, *e->object, m.layer_matrix[static_cast<std::size_t>(e->layer)]);
    // The vehicle is given pointers to the chassis object and the raycaster, and the raycaster's
    // ground list. The raycaster is therefore made first, and the record holds both.
    record->vehicle = MakeMovingGroundVehicle(e->object.get(), record->raycaster.get(),
                                              record->raycaster->grounds);
    // Right is x, up is y and forward is z; the wheel directions below rely on this.
    record->vehicle->setCoordinateSystem(0, 1, 2);
    btRaycastVehicle::btVehicleTuning tuning;
    for (const WheelSetup& w : wheels) {
        tuning.m_suspensionStiffness = w.suspensionStiffness;
        tuning.m_suspensionCompression = w.dampingCompression;
        tuning.m_suspensionDamping = w.dampingRelaxation;
        // Bullet takes the travel in centimetres: 0.2 m becomes 20.
        tuning.m_maxSuspensionTravelCm = w.maxSuspensionTravel * 100.0f;
        tuning.m_frictionSlip = w.frictionSlip;
        tuning.m_maxSuspensionForce = w.maxSuspensionForce;
        // Connections are given from the object's origin, but Bullet's frame sits at the centre of
        // mass. With an offset of -0.2 in y, a connection at 0.3 becomes 0.5.
        btWheelInfo& info = record->vehicle->addWheel(
            ToBt(w.connection - e->offset), btVector3(0, -1, 0), btVector3(-1, 0, 0),
            w.suspensionRestLength, w.radius, tuning, w.front);
        info.m_rollInfluence = w.rollInfluence;
    }
    // Ids count up, so the next vehicle does not take over a removed one's id; 0 is the answer for
    // failure.
    const std::uint32_t id = m.next_vehicle_id++;
    // Must match the number of wheels added: the cache is indexed after a check against the
    // vehicle's wheel count alone.
    record->known.resize(wheels.size());
    m.vehicles.emplace(id, std::move(record));
    return id;
}

void PhysicsWorld::RemoveVehicle(std::uint32_t id) {
    auto it = impl_->vehicles.find(id);
    if (it == impl_->vehicles.end()) return;
    impl_->vehicles.erase(it);
}

bool PhysicsWorld::HasVehicle(std::uint32_t id) const {
    return impl_->vehicles.contains(id);
}

void PhysicsWorld::SetWheelControls(std::uint32_t id, std::size_t wheel, float engine_force,
                                    float brake, float steer_degrees) {
    auto it = impl_->vehicles.find(id);
    if (it == impl_->vehicles.end()) return;
    btRaycastVehicle& v = *it->second->vehicle;
    // Compared before the cast to int, so that a huge index cannot wrap round to a valid wheel.
    if (wheel >= static_cast<std::size_t>(v.getNumWheels())) return;
    const int i = static_cast<int>(wheel);
    // A non-finite input counts as 0, so a NaN throttle coasts instead of spreading into the
    // simulation.
    auto finite = [](float x) { return std::isfinite(x) ? x : 0.0f; };
    v.applyEngineForce(finite(engine_force), i);
    v.setBrake(std::max(finite(brake), 0.0f), i);
    const float steering = finite(steer_degrees) * kDegToRad;
    // Steering turns the wheel's pose, so a new angle makes the cached state stale; epoch 0 marks
    // that. Repeating the same angle keeps the cache.
    if (v.getSteeringValue(i) != steering) it->second->known[wheel].epoch = 0;
    v.setSteeringValue(steering, i);
}

std::optional<WheelState> PhysicsWorld::Wheel(std::uint32_t id, std::size_t wheel) const {
    auto it = impl_->vehicles.find(id);
    if (it == impl_->vehicles.end()) return std::nullopt;
    btRaycastVehicle& v = *it->second->vehicle;
    if (wheel >= static_cast<std::size_t>(v.getNumWheels())) return std::nullopt;
    VehicleRecord::KnownWheel& known = it->second->known[wheel];
    if (known.epoch == impl_->wheel_epoch) return known.state;
    const int i = static_cast<int>(wheel);
    // Working out the wheel's pose clears its contact flag: keep the one of the last step. The
    // step works the poses out afresh before it reads them.
    btWheelInfo& info = v.getWheelInfo(i);
    const bool in_contact = info.m_raycastInfo.m_isInContact;
    v.updateWheelTransform(i, false);
    info.m_raycastInfo.m_isInContact = in_contact;
    WheelState s;
    s.position = FromBt(info.m_worldTransform.getOrigin());
    s.rotation = FromBt(info.m_worldTransform.getRotation());
    s.grounded = info.m_raycastInfo.m_isInContact;
    s.skid = info.m_skidInfo;
    known = {impl_->wheel_epoch, s};
    return s;
}

void PhysicsWorld::ResetWheels(std::uint32_t id) {
    auto it = impl_->vehicles.find(id);
    if (it == impl_->vehicles.end()) return;
    btRaycastVehicle& v = *it->second->vehicle;
    // The cached states still show the spin and contact from before the reset.
    for (auto& known : it->second->known)
        known.epoch = 0;
    v.resetSuspension();
    for (int i = 0; i < v.getNumWheels(); ++i) {
        btWheelInfo& info = v.getWheelInfo(i);
        // Bullet's suspension reset leaves spin and contact alone. Cleared here, the wheels read
        // as not grounded until a later ray finds ground.
        info.m_rotation = 0;
        info.m_deltaRotation = 0;
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_groundObject = nullptr;
    }
}

}  // namespace stunt::platform
