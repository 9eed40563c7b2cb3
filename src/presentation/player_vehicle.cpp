/*
 * Looks the vehicle provider up through the current engine on each call, without caching it; with
 * no engine the result is null.
 */
#include "presentation/player_vehicle.h"

#include "platform/scene/engine.h"

namespace stunt::game {

const PlayerVehicleSource* PlayerVehicleSource::Find() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine ? engine->FindObjectOfType<PlayerVehicleSource>() : nullptr;
}

}  // namespace stunt::game
