#pragma once

#include "platform/media/material.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::game {

// Lights the brake-light material (its emission keyword) while the vehicle on this object
// brakes or holds the handbrake at half or more.
class GlowBrakeLight : public platform::Component {
  public:
    static constexpr float kThreshold = 0.5f;

    platform::MaterialPtr BrakeLightMat;
    platform::Ref<platform::VehicleController> Vehicle;

    void Start() override;
    void Update() override;
};

}  // namespace stunt::game
