#pragma once

#include <vector>

#include "content/environment_assets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace stunt::content {

// Shows, at start, only the child of its object that belongs to the chosen environment (child
// 0 city, 1 space, 2 mountains), so that one scene carries the scenery of every world.
class EnvironmentScenery : public platform::Component {
  public:
    void Start() override;
};

// The land and far scenery of every world, shown for every level: the ground far below the
// track, mountains or drifting rocks around it. Visual only: nothing here collides.
void BuildBackdrop(platform::Scene& scene, const std::vector<EnvironmentLook>& looks);

// The close scenery of the first levels under `environment` (which the level run shows or
// hides): towers in the city, pylons in space, peaks and pines in the mountains.
void BuildEnvironmentDressing(platform::GameObject& environment,
                              const std::vector<EnvironmentLook>& looks);

}  // namespace stunt::content
