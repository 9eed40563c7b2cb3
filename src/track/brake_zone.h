#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace stunt::game {

class VehicleController;

// A stretch the vehicle must not enter too fast: above half its top speed the zone sets
// DataStorage::InBrakezone, which the vehicle's drag rule turns into braking, until the vehicle
// is below a third of its top speed or leaves. Works only while auto-braking is on.
class BrakeZone : public platform::Component {
  public:
    platform::Ref<VehicleController> car;  // the player's vehicle, taken at start

    void Start() override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace stunt::game
