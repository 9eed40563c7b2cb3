#include "desktop/menu_autopilot.h"

#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/services/daily_reward_calendar.h"
#include "platform/vehicle/autopilot.h"

namespace stunt::desktop {
namespace {

using game::SceneOrder;

constexpr double kTapInterval = 0.5;  // seconds of real time: each screen settles first
// A screen whose button cannot be pressed for this long, or that does not lead on this long
// after its tap, is barred (a locked choice).
constexpr double kLeadOnSeconds = 15;

}  // namespace

bool MenuAutopilot::Tap(platform::Engine& engine, const std::string& name) {
    platform::GameObject* object = engine.Find(name);
    auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
    return button && button->Press();
}

std::string MenuAutopilot::NextButton(platform::Engine& engine, int scene) {
    switch (scene) {
        case SceneOrder::kBoot:
            return "Agree";
        case SceneOrder::kMainMenu:
            return "PlayButton";
        case SceneOrder::kModeSelection:
            // The stored mode's button does not answer; Next goes on with it either way.
            if (!mode_tapped_) {
                mode_tapped_ = true;
                if (Tap(engine, "ModeButtons " + std::to_string(route_.mode))) return {};
            }
            return "NextButton";
        case SceneOrder::kEnvSelection:
            return "Buttons " + std::to_string(route_.env);
        case SceneOrder::kVehicleSelection:
            return "next_btn";
        case SceneOrder::kSelection:
            return "LevelSelect " + std::to_string(route_.level - 1);
        default:
            return {};
    }
}

bool MenuAutopilot::StartDriving(platform::Engine& engine) {
    game::MainScript* main = game::MainScript::Instance();
    if (!main || !main->CanvasObj.GamePlayScreen || !main->CanvasObj.GamePlayScreen->activeSelf())
        return true;  // still counting down
    auto* pilot = main->Player ? main->Player->GetComponent<platform::Autopilot>() : nullptr;
    if (!pilot || pilot->route.empty()) {
        engine.log().Error("autopilot: this level has no route");
        return false;
    }
    pilot->Drive();
    driving_ = true;
    return true;
}

bool MenuAutopilot::Step(platform::Engine& engine) {
    if (driving_) return true;
    const int scene = engine.BuildIndexOf(engine.activeScene().name());
    if (scene == SceneOrder::kGamePlay) return StartDriving(engine);
    const double now = engine.time().realtimePrecise();
    if (scene != scene_) {
        scene_ = scene;
        tapped_at_ = -1;
        entered_at_ = now;
        next_tap_ = now + kTapInterval;
    }
    if (now < next_tap_) return true;
    next_tap_ = now + kTapInterval;
    if (auto* calendar = platform::DailyRewardCalendar::Present(engine);
        calendar && calendar->WindowActive()) {
        calendar->Claim();
        calendar->CloseWindow();
        return true;
    }
    // A tap that worked leads to the next screen, after the screen's own wait.
    if (tapped_at_ >= 0) {
        if (now - tapped_at_ < kLeadOnSeconds) return true;
        engine.log().Error("autopilot: " + tapped_ + " does not lead on (locked?)");
        return false;
    }
    const std::string next = NextButton(engine, scene);
    if (next.empty()) return true;  // a screen on its way, or a tap just made
    if (Tap(engine, next)) {
        tapped_ = next;
        tapped_at_ = now;
    } else if (now - entered_at_ > kLeadOnSeconds) {
        engine.log().Error("autopilot: " + next + " cannot be pressed");
        return false;
    }
    return true;
}

}  // namespace stunt::desktop
