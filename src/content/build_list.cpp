/*
 * Pairs each scene's name with the function that builds it. Names come from SceneOrder by index,
 * so a scene is named in one place and the list only adds the builders.
 */
#include "content/build_list.h"

#include <string>

#include "content/flow_scenes.h"
#include "content/gameplay_scene.h"
#include "content/menu_scenes.h"
#include "menus/scene_order.h"

namespace stunt::content {

std::vector<platform::SceneEntry> GameBuildList() {
    using game::SceneOrder;
    const auto& names = SceneOrder::Names();
    // The index picks only the name; an entry's place in the list is where it is written below, so
    // the two must be kept in step by hand.
    auto entry = [&](int index, void (*build)(platform::Scene&)) {
        return platform::SceneEntry{std::string(names[static_cast<std::size_t>(index)]), build};
    };
    return {
        entry(SceneOrder::kBoot, &FlowScenes::BuildBoot),
        entry(SceneOrder::kLoading, &FlowScenes::BuildLoading),
        entry(SceneOrder::kMainMenu, &MenuScenes::BuildMainMenu),
        entry(SceneOrder::kModeSelection, &MenuScenes::BuildModeSelection),
        entry(SceneOrder::kEnvSelection, &MenuScenes::BuildEnvSelection),
        entry(SceneOrder::kVehicleSelection,
              [](platform::Scene& s) { MenuScenes::BuildVehicleSelection(s); }),
        entry(SceneOrder::kSelection, &MenuScenes::BuildSelection),
        entry(SceneOrder::kGamePlay, [](platform::Scene& s) { BuildGameplayScene(s); }),
    };
}

}  // namespace stunt::content
