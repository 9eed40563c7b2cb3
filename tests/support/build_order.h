#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/scene/scene.h"

namespace stunt::testing {

// The game's build order with every scene empty except those the test fills, by build index,
// so relative moves between screens land where they do in the game.
std::vector<platform::SceneEntry> BuildOrder(
    std::map<int, std::function<void(platform::Scene&)>> builders = {});

}  // namespace stunt::testing
