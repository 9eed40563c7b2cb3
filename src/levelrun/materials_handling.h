#pragma once

#include <vector>

#include "levelrun/track_material_info.h"
#include "platform/scene/component.h"

namespace stunt::game {

// Gives the track its galaxy or its city look; raised by scene events.
class MaterialsHandling : public platform::Component {
  public:
    std::vector<TrackMaterialInfo> mat_info;

    // 1: the galaxy look; any other mode: the city look.
    void MaterialUpdate(int mode);
};

}  // namespace stunt::game
