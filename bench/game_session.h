#pragma once

// The authored game as the app starts it, for benchmarks: a fresh engine with the game's own
// services in a fresh data folder (seeded as the bot seeds them), the authored build list, and
// the level chosen as the level selection would choose it. Torn down with its folder.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/app_services.h"
#include "content/build_list.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/services/url_opener.h"
#include "platform/vehicle/autopilot.h"
#include "support/engine_fixture.h"

namespace stunt::bench {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kFirstStuntLevel = 10;

class GameSession {
  public:
    // `physics` replaces the engine's own world (a timed one, say); the services keep it.
    explicit GameSession(std::string_view name,
                         std::unique_ptr<platform::PhysicsWorld> physics = nullptr)
        : dir_(std::filesystem::temp_directory_path() /
               (std::string(name) + "_" + std::to_string(getpid()))) {
        testing::ResetStatics();
        std::filesystem::remove_all(dir_);
        engine_ = std::make_unique<platform::Engine>();
        platform::Engine::SetCurrent(engine_.get());
        engine_->log().SetSink({});
        if (physics) engine_->SetPhysics(std::move(physics));
        app::ServiceOptions options;
        options.data_directory = dir_;
        options.seed = 1;
        app::InstallServices(*engine_, options);
        // A benchmark never opens a browser.
        engine_->SetUrlOpener(std::make_unique<platform::RecordingUrlOpener>());
        engine_->SetBuildList(content::GameBuildList());
    }
    ~GameSession() {
        engine_.reset();
        platform::Engine::SetCurrent(nullptr);
        testing::ResetStatics();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    platform::Engine& engine() { return *engine_; }
    game::MainScript& main() { return *game::MainScript::Instance(); }

    // What the level selection writes before it opens the gameplay scene.
    static void ChooseLevel(int level) {
        game::DataStorage::current_level = level;
        game::DataStorage::current_vehicle = 0;
        game::DataStorage::CurrentMode(level < kFirstStuntLevel ? 1 : 0);
    }
    void LoadGameplay() { engine_->LoadSceneImmediately(game::SceneOrder::kGamePlay); }

    // Steps through the starting countdown and hands the vehicle to the autopilot; false when
    // the run did not start.
    bool StartDriving() {
        game::MainScript* m = game::MainScript::Instance();
        if (!m) return false;
        for (int i = 0; i < 1000 && !m->CanvasObj.GamePlayScreen->activeSelf(); ++i)
            engine_->Tick(kFrame);
        auto* bot = m->Player ? m->Player->GetComponent<platform::Autopilot>() : nullptr;
        if (!bot || !m->CanvasObj.GamePlayScreen->activeSelf()) return false;
        bot->Drive();
        return true;
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace stunt::bench
