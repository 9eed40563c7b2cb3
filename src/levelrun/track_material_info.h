#pragma once

#include <string>

#include "platform/media/material.h"

namespace stunt::game {

// One track material and the two looks it can take: copied into it in place, so every piece
// that shares it changes at once.
struct TrackMaterialInfo {
    platform::MaterialPtr actual_mat;
    platform::MaterialPtr galaxy_mat;
    std::string galaxy_shader;
    platform::MaterialPtr city_mat;
    std::string city_shader;
};

}  // namespace stunt::game
