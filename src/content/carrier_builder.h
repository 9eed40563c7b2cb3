#pragma once

#include "content/level_file.h"
#include "platform/scene/game_object.h"

namespace stunt::content {

// Wires a carrying ramp onto `ramp`, the element's trigger volume with its deck pieces already
// under it: the barrier and the ramp's controller, and, when the level gives the deck a path, a
// kinematic body and the animator that plays the path once the vehicle is on.
void BuildCarrier(platform::GameObject& ramp, const LevelElement& e);

}  // namespace stunt::content
