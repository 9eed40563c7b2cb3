#pragma once

#include "content/vehicle_model.h"
#include "platform/media/material.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace stunt::content {

// The colours and shared materials one vehicle's parts are painted with.
struct VehiclePaints {
    platform::MaterialPtr paint;  // the body colour
    platform::MaterialPtr trim;   // its second colour
    platform::MaterialPtr brake;  // the brake lights, lit while braking
};

// Puts the model's parts under `model`, whose origin sits at `origin` in the vehicle's own
// space; the parts are placed in fractions of the vehicle's body box.
void BuildVehicleParts(platform::GameObject& model, const VehicleModel& looks,
                       const platform::VehicleTuning& tuning, const platform::Vec3& origin,
                       const VehiclePaints& paints);

// The tyre, hub and spokes of one wheel under its wheel object, whose X axis is the axle; the
// spokes show it turning. `outwards` is +1 for a right wheel, -1 for a left one.
void BuildWheelLooks(platform::GameObject& wheel, const platform::VehicleTuning& tuning,
                     float outwards);

// A pair of wheels for each of the model's extra axles under `model` (origin at `origin`),
// named "extraWheel <axle>L" and "<axle>R", at rest on the line between the front and rear
// wheels of their side; the vehicle controller keeps them there.
std::vector<platform::VehicleController::ExtraWheel> BuildExtraWheels(
    platform::GameObject& model, const VehicleModel& looks, const platform::VehicleTuning& tuning,
    const platform::Vec3& origin);

}  // namespace stunt::content
