/*
 * Loads the authored gameplay scene into a test engine and gives tests the handles to drive and
 * inspect it. The constructor first writes level, environment, vehicle and mode into DataStorage's
 * static state, then loads the scene and steps one frame. A test that drives calls StartRun next,
 * and reads the outcome through main(), Errors() and Sent().
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/build_list.h"
#include "content/content_paths.h"
#include "content/gameplay_scene.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "platform/scene/transform.h"
#include "platform/services/log.h"
#include "support/ads_double.h"
#include "support/build_order.h"
#include "support/engine_fixture.h"

namespace stunt::content {

// The real gameplay scene, loaded as the level selection would load it.
struct Gameplay {
    explicit Gameplay(int level, const std::filesystem::path& content = ContentDirectory(),
                      int env = 0) {
        game::DataStorage::current_level = level;
        game::DataStorage::Current_Env(env);
        game::DataStorage::current_vehicle = 0;
        // The parking levels, 0 to 9, run in mode 1 and the others in mode 0: level 9 gives 1,
        // level 10 gives 0.
        game::DataStorage::CurrentMode(level < 10 ? 1 : 0);
        // The builder holds its own copy of the path, because the build list stays in the engine
        // after the constructor's argument is gone.
        f.engine().SetBuildList(
            testing::BuildOrder({{game::SceneOrder::kGamePlay, [content](platform::Scene& s) {
                                      BuildGameplayScene(s, content);
                                  }}}));
        f.engine().LoadSceneImmediately(game::SceneOrder::kGamePlay);
        f.Step();
    }
    game::MainScript& main() { return *game::MainScript::Instance(); }
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const platform::LogLine& line : f.engine().log().Lines())
            if (line.level == platform::LogLevel::Error) out.push_back(line.text);
        return out;
    }
    // An analytics event about `what` ending in `suffix` was sent.
    bool Sent(const std::string& what, const std::string& suffix) {
        for (const std::string& e : f.analytics().Events())
            if (e.find(what) != std::string::npos && e.ends_with(suffix)) return true;
        return false;
    }
    // Steps until the starting countdown has started the run.
    void StartRun() {
        // Gives up after 500 frames without failing, so a test that depends on the run checks
        // GamePlayScreen itself.
        for (int i = 0; i < 500 && !main().CanvasObj.GamePlayScreen->activeSelf(); ++i)
            f.Step();
    }

    void Press(const std::string& button) {
        f.engine().Find(button)->GetComponent<platform::Button>()->Press();
    }
    platform::Transform& Camera() { return main().Mcamera->transform(); }

    // Must stay declared before ads, whose initializer uses the engine. Both are ready before the
    // constructor body runs, so the scene loads with the ads double already in place.
    testing::EngineFixture f;
    testing::AdsDouble& ads = f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
};

}  // namespace stunt::content
