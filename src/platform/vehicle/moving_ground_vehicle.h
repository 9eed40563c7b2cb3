#pragma once

#include <memory>
#include <vector>

// Only the names: Bullet's headers stay in the .cpp files that build and step the vehicle.
class btRaycastVehicle;
class btRigidBody;
struct btVehicleRaycaster;

namespace stunt::platform {

// A raycast vehicle whose wheels feel a kinematic floor's motion: on a moving deck the tyres grip
// and the dampers work relative to the deck, so the deck carries the vehicle through its wheels.
// Every other ground counts as fixed, as it always did. `grounds` is filled by the wheel rays,
// one entry per wheel and update, in wheel order; it and the raycaster outlive the vehicle.
std::unique_ptr<btRaycastVehicle> MakeMovingGroundVehicle(btRigidBody* chassis,
                                                          btVehicleRaycaster* raycaster,
                                                          std::vector<btRigidBody*>& grounds);

}  // namespace stunt::platform
