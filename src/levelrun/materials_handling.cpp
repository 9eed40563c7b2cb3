/*
 * Overwrites the properties and shader of each listed material from its galaxy or city look,
 * skipping entries whose target or chosen look is unset.
 */
#include "levelrun/materials_handling.h"

namespace stunt::game {

void MaterialsHandling::MaterialUpdate(int mode) {
    const bool galaxy = mode == 1;
    for (const TrackMaterialInfo& info : mat_info) {
        const platform::MaterialPtr& look = galaxy ? info.galaxy_mat : info.city_mat;
        if (!info.actual_mat || !look) continue;
        info.actual_mat->CopyPropertiesFrom(*look);
        info.actual_mat->SetShader(galaxy ? info.galaxy_shader : info.city_shader);
    }
}

}  // namespace stunt::game
