#pragma once

#include <string>

#include "levelrun/main_script.h"
#include "levelrun/ui_obj.h"
#include "platform/media/material.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::game {
class VehicleController;
}

namespace stunt::testing {

// The gameplay scene in small: 31 levels (mode-1 indices 0 to 9, mode-0 indices 10 to 29 and a
// prop level 30 with its LevelProperties), three vehicles on a flat physics ground, the screens
// and HUD widgets of UIObj, a main camera, sky materials, cube maps and track materials, the
// starting countdown (its completion starts the run), and an offer screen per second chance
// with a watch button (RewardedVideo) and a close button. The store and the static level choice
// are written before the scene is built, as the menus would.
class GameplayFixture {
  public:
    struct Options {
        int level = 10;
        int mode = 0;
        int env = 0;
        int vehicle = 0;
        int drivingInput = 0;
        int memoryMB = 4096;
        int levelTime = 90;
        int reward = 500;
        float countdown = 3;
        bool physics = true;
        bool firstFrame = true;  // run the first frame (the controller's start) at once
    };

    GameplayFixture() : GameplayFixture(Options{}) {}
    explicit GameplayFixture(Options options);

    EngineFixture f;
    AdsDouble& ads;

    platform::Engine& engine() { return f.engine(); }
    game::MainScript& main() { return *main_; }
    game::UIObj& ui() { return main_->CanvasObj; }
    platform::GameObject& player() { return *main_->Player; }
    game::VehicleController* vehicle() { return main_->PlayerController(); }
    platform::GameObject& start(int level) { return *main_->GameThings.at(level).StartingPosition; }
    platform::GameObject& countdown() { return *countdown_; }

    void Step(int frames = 1) { f.Step(frames); }
    void StepSeconds(float seconds) { f.StepSeconds(seconds); }
    // Steps until the starting countdown has started the run.
    void StartRun();
    // The player watches the video of the offer screen to its end.
    void WatchVideo(platform::GameObject& offer);
    // The player closes the offer screen.
    void Decline(platform::GameObject& offer);
    bool Sent(const std::string& event);

    // Scene assets, to compare with what the set-up chose.
    platform::MaterialPtr sky[3];
    platform::TexturePtr cubemap[3];

  private:
    void Build(const Options& options);

    platform::Ref<game::MainScript> main_;
    platform::Ref<platform::GameObject> countdown_;
};

}  // namespace stunt::testing
