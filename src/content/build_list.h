#pragma once

#include <vector>

#include "platform/scene/scene.h"

namespace stunt::content {

// The game's scenes in build order, each with its authored builder.
std::vector<platform::SceneEntry> GameBuildList();

}  // namespace stunt::content
