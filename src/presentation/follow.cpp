/*
 * Moves its object to a target plus an offset, at once or eased. Start looks for the player's
 * vehicle only if no target was set. Update then works out the destination each frame.
 */
#include "presentation/follow.h"

#include <algorithm>
#include <cmath>

#include "core/data_storage.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "presentation/player_vehicle.h"

namespace stunt::game {

void Follow::Start() {
    if (Target) return;
    if (const PlayerVehicleSource* source = PlayerVehicleSource::Find())
        Target = source->PlayerVehicle();
}

void Follow::Update() {
    if (ForceStop && DataStorage::level_complete) return;
    if (!Target) return;
    platform::Transform& self = transform();
    const platform::Vec3 here = self.position();
    const platform::Vec3 there = Target->transform().position();
    // An axis that is not followed keeps its own coordinate, so easing leaves it unchanged.
    destination = {FollowX ? there.x + Offset.x : here.x, FollowY ? there.y + Offset.y : here.y,
                   FollowZ ? there.z + Offset.z : here.z};
    if (Smooth) {
        // Exponential: the same share of the gap closes in a second at any frame rate.
        float t = 1.0f - std::exp(-engine().time().deltaTime() * std::max(Smoothspeed, 0.0f));
        // Smoothspeed 5 and a 0.02 s frame close about 9.5% of the gap; 0 or less closes none.
        self.SetPosition(platform::Lerp(here, destination, t));
    } else {
        self.SetPosition(destination);
    }
}

}  // namespace stunt::game
