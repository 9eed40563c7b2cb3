#pragma once

#include "content/vehicle_catalog.h"
#include "levelrun/ui_obj.h"
#include "platform/scene/scene.h"

namespace stunt::content {

// The ghost race of the gameplay scene: the see-through copy of the chosen vehicle, the gap
// label on the HUD and the best-time label on the complete screen. Built after the controller,
// whose set-up settles the level the race is for.
void BuildGhostRace(platform::Scene& scene, const VehicleCatalog& catalog, const game::UIObj& ui);

}  // namespace stunt::content
