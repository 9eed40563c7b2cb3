#pragma once

// What the gameplay scene's builder files share: the widget helpers, the tuning constants and
// the screens' entry points. Internal to the builder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/plugins_initialization.h"
#include "ads/rate_us_control.h"
#include "ads/rewarded_video.h"
#include "analytics/analytics_initialization.h"
#include "analytics/ga_events.h"
#include "content/camera_hand_off.h"
#include "content/carrier_builder.h"
#include "content/content_paths.h"
#include "content/effect_burst.h"
#include "content/environment_assets.h"
#include "content/environment_fog.h"
#include "content/level_file.h"
#include "content/track_looks.h"
#include "content/vehicle_catalog.h"
#include "content/world_scenery.h"
#include "core/data_storage.h"
#include "levelrun/level_complete_ui.h"
#include "levelrun/main_script.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/renderer.h"
#include "platform/media/widgets.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/services/ads.h"
#include "platform/vehicle/arc_path_follower.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/camera_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_dashboard.h"
#include "presentation/camera_control.h"
#include "presentation/cash_increment.h"
#include "presentation/count_down.h"
#include "presentation/current_level.h"
#include "presentation/help_panel.h"
#include "presentation/resume_time.h"
#include "presentation/rotaion_debug.h"
#include "presentation/rotation2.h"
#include "presentation/rotation4.h"
#include "track/apply_force.h"
#include "track/brake_zone.h"
#include "track/check_point_controller.h"
#include "track/crash_controller.h"
#include "track/damage_control.h"
#include "track/destroy_effect.h"
#include "track/fail_controll.h"
#include "track/finish_trigger.h"
#include "track/help_collider.h"
#include "track/help_things.h"
#include "track/jump_control.h"
#include "track/parking_controller.h"
#include "track/parking_ui.h"
#include "track/ramp_mover.h"
#include "track/rb_trigger.h"
#include "track/trigger_controll.h"

namespace stunt::content::gameplay_build {

using game::MainScript;
using platform::GameObject;
using platform::Rect;
using Object = platform::Ref<GameObject>;

constexpr float kStartCountdown = 3;
constexpr float kResumeCountdown = 3;
constexpr int kRateStars = 5;
constexpr float kResultCountDelay = 0.5f;
constexpr int kDoubleRewardPlacement = 5;  // the placement the complete screen asks about
// The ground point the fall volumes hang under; each level's volume sits yOffset below it.
constexpr platform::Vec3 kGroundPoint{0, 0, 0};
constexpr float kLooseTouchReach = 0.1f;  // metres beyond a loose block that count as a touch

// ---- widgets ----

inline GameObject& Hidden(GameObject& object) {
    object.SetActive(false);
    return object;
}

// Reports its opening and closing (a panel) or its clicks (a button) under its own name.
inline void Track(GameObject& object) {
    object.AddComponent<game::GAEvents>();
}

template <class W>
W& Widget(GameObject& parent, const std::string& name, Rect rect) {
    return parent.CreateChild(name).AddComponent<W>([&](W& w) { w.rect = rect; });
}

inline platform::Text& Label(GameObject& parent, const std::string& name, const std::string& text,
                             Rect rect) {
    auto& label = Widget<platform::Text>(parent, name, rect);
    label.text = text;
    return label;
}

// Makes `object` a labelled button that reports its clicks.
template <class F>
platform::Button& ButtonOn(GameObject& object, const std::string& text, Rect rect, F on_click) {
    auto& button =
        object.AddComponent<platform::Button>([&](platform::Button& b) { b.rect = rect; });
    button.onClick.AddListener(std::move(on_click));
    Label(object, "Label", text, rect);
    Track(object);
    return button;
}

template <class F>
platform::Button& TextButton(GameObject& parent, const std::string& name, const std::string& text,
                             Rect rect, F on_click) {
    return ButtonOn(parent.CreateChild(name), text, rect, std::move(on_click));
}

// A button that calls an operation of the scene's controller.
template <class F>
platform::Button& ControllerButton(GameObject& parent, const std::string& name,
                                   const std::string& text, Rect rect, F call) {
    return TextButton(parent, name, text, rect, [call] {
        if (MainScript* main = MainScript::Instance()) call(*main);
    });
}

inline GameObject& Panel(GameObject& canvas, const std::string& name, bool shown = false) {
    GameObject& panel = canvas.CreateChild(name);
    panel.AddComponent<platform::Image>([](platform::Image& i) {
        i.rect = {960, 540, 1920, 1080};
    });
    Track(panel);
    if (!shown) panel.SetActive(false);
    return panel;
}

struct Screens {
    game::UIObj ui;
    Object modeUnlocked;
    Object startCountdown;
};

// The whole canvas: the HUD and every screen of the run.
Screens BuildCanvas(platform::Scene& scene);
// The view buttons of the HUD, each named after the operation it calls. The passenger seat is a
// glance: the chosen view comes back a moment later.
void AddViewButtons(GameObject& hud, game::vantor::CameraControl& views);

// The hint board: one hint per stage after None. The hints are HUD widgets, so that they leave
// the screen with it when the level ends, fails or pauses; the board itself stays in the scene's
// root, where the scene events always find it.
void BuildHints(platform::Scene& scene, const game::UIObj& ui);

// The complete screen offers the double reward only when its video is ready: it is fetched as
// the level starts.
void FetchDoubleRewardVideo();

}  // namespace stunt::content::gameplay_build
