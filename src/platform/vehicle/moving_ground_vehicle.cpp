#include "platform/vehicle/moving_ground_vehicle.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>

namespace stunt::platform {

namespace {

class MovingGroundVehicle : public btRaycastVehicle {
  public:
    MovingGroundVehicle(const btVehicleTuning& tuning, btRigidBody* chassis,
                        btVehicleRaycaster* raycaster, std::vector<btRigidBody*>& grounds)
        : btRaycastVehicle(tuning, chassis, raycaster), grounds_(grounds) {}

    void updateVehicle(btScalar step) override;
    void updateFriction(btScalar step) override;

  private:
    btRigidBody* MovingGround(int wheel) const;
    void DampRelativeToGround(int wheel, btScalar step);

    std::vector<btRigidBody*>& grounds_;
};

void MovingGroundVehicle::updateVehicle(btScalar step) {
    grounds_.clear();
    btRaycastVehicle::updateVehicle(step);
    for (int i = 0; i < getNumWheels(); ++i)
        DampRelativeToGround(i, step);
}

void MovingGroundVehicle::updateFriction(btScalar step) {
    // The base resolves grip against the recorded ground's velocity at the contact.
    for (int i = 0; i < getNumWheels(); ++i) {
        if (btRigidBody* ground = MovingGround(i))
            getWheelInfo(i).m_raycastInfo.m_groundObject = ground;
    }
    btRaycastVehicle::updateFriction(step);
}

btRigidBody* MovingGroundVehicle::MovingGround(int wheel) const {
    const auto index = static_cast<std::size_t>(wheel);
    if (index >= grounds_.size() || !getWheelInfo(wheel).m_raycastInfo.m_isInContact)
        return nullptr;
    btRigidBody* ground = grounds_[index];
    return ground && ground->isKinematicObject() ? ground : nullptr;
}

// The base damps the chassis's own speed along the contact normal; on a moving floor the damper
// should see the speed relative to the floor, or a rising lift would sink the vehicle into its
// springs.
void MovingGroundVehicle::DampRelativeToGround(int wheel, btScalar step) {
    btRigidBody* ground = MovingGround(wheel);
    btWheelInfo& info = m_wheelInfo[wheel];
    if (!ground || info.m_wheelsSuspensionForce <= 0) return;
    const btVector3& normal = info.m_raycastInfo.m_contactNormalWS;
    const btVector3& at = info.m_raycastInfo.m_contactPointWS;
    const btScalar ground_speed =
        normal.dot(ground->getVelocityInLocalPoint(at - ground->getCenterOfMassPosition())) *
        info.m_clippedInvContactDotSuspension;
    if (ground_speed == 0) return;
    auto damping = [&](btScalar rel) {
        return rel < 0 ? info.m_wheelsDampingCompression : info.m_wheelsDampingRelaxation;
    };
    const btScalar own = info.m_suspensionRelativeVelocity;
    const btScalar relative = own - ground_speed;
    const btScalar mass = 1 / getRigidBody()->getInvMass();
    btScalar extra = (damping(own) * own - damping(relative) * relative) * mass;
    extra = std::max(extra, -info.m_wheelsSuspensionForce);
    getRigidBody()->applyImpulse(normal * extra * step,
                                 at - getRigidBody()->getCenterOfMassPosition());
}

}  // namespace

std::unique_ptr<btRaycastVehicle> MakeMovingGroundVehicle(btRigidBody* chassis,
                                                          btVehicleRaycaster* raycaster,
                                                          std::vector<btRigidBody*>& grounds) {
    // The vehicle keeps Bullet's default tuning; each wheel gets its own when it is added.
    const btRaycastVehicle::btVehicleTuning tuning;
    return std::make_unique<MovingGroundVehicle>(tuning, chassis, raycaster, grounds);
}

}  // namespace stunt::platform
