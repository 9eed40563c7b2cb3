#include "content/build_list.h"

#include <string>

#include "content/flow_scenes.h"
#include "content/menu_scenes.h"
#include "menus/scene_order.h"

#if __has_include("content/gameplay_scene.h")
#include "content/gameplay_scene.h"
#define STUNT_HAS_GAMEPLAY_SCENE 1
#else
#include "platform/engine.h"
#endif

namespace stunt::content {
namespace {

void BuildGameplay(platform::Scene& scene) {
#if STUNT_HAS_GAMEPLAY_SCENE
    BuildGameplayScene(scene);
#else
    // Stand-in until the gameplay builder lands: an empty scene that says so.
    scene.engine().log().Error("GamePlay scene is not authored in this build");
#endif
}

}  // namespace

std::vector<platform::SceneEntry> GameBuildList() {
    using game::SceneOrder;
    const auto& names = SceneOrder::Names();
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
        entry(SceneOrder::kGamePlay, &BuildGameplay),
    };
}

}  // namespace stunt::content
