#pragma once

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <vector>

namespace stunt::platform {

// A raycast vehicle whose wheels feel a kinematic floor's motion: on a moving deck the tyres grip
// and the dampers work relative to the deck, so the deck carries the vehicle through its wheels.
// Every other ground counts as fixed, as it always did.
class MovingGroundVehicle : public btRaycastVehicle {
  public:
    // `grounds` is filled by the wheel rays, one entry per wheel and update, in wheel order.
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

}  // namespace stunt::platform
