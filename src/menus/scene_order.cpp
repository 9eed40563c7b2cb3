/*
 * Keeps the scene names in one constant table where position equals build index: entry 2 is
 * "MainMenu".
 */
#include "menus/scene_order.h"

namespace stunt::game {

const std::array<std::string_view, SceneOrder::kCount>& SceneOrder::Names() {
    static constexpr std::array<std::string_view, kCount> kNames = {
        "Boot",         "Loading",          "MainMenu",  "ModeSelection",
        "EnvSelection", "VehicleSelection", "Selection", "GamePlay",
    };
    return kNames;
}

}  // namespace stunt::game
