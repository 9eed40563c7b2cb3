#pragma once

// What the menu scenes' builder files share: the widget helpers and each scene's base.
// Internal to the builder.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/icon_ad_slot.h"
#include "ads/native_ad_slot.h"
#include "ads/rewarded_video.h"
#include "ads/show_ads.h"
#include "ads/show_banner.h"
#include "analytics/analytics_initialization.h"
#include "analytics/ga_events.h"
#include "audio/apply_sound.h"
#include "audio/button_sound.h"
#include "audio/sound_slider.h"
#include "content/content_paths.h"
#include "content/game_identity.h"
#include "content/menu_pieces.h"
#include "content/persistent_objects.h"
#include "content/promotion_builder.h"
#include "content/vehicle_catalog.h"
#include "core/data_storage.h"
#include "menus/bus_selection.h"
#include "menus/env_selection.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/mode_selection.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/renderer.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/services/daily_reward_window.h"
#include "presentation/rotation3.h"

namespace stunt::content::menu_build {

using platform::GameObject;
using platform::Rect;
using platform::Ref;

inline std::string Numbered(const char* field, int i) {
    return std::string(field) + " " + std::to_string(i);
}

inline platform::Image& Picture(GameObject& object, const char* sprite, Rect rect) {
    return object.AddComponent<platform::Image>([&](platform::Image& i) {
        i.sprite = sprite;
        i.rect = rect;
    });
}

inline platform::Text& Caption(GameObject& parent, std::string name, std::string text, Rect rect,
                               int size = 40) {
    return parent.CreateChild(std::move(name)).AddComponent<platform::Text>([&](platform::Text& t) {
        t.text = std::move(text);
        t.rect = rect;
        t.fontSize = size;
    });
}

// What a slider row is for: a control the player drags, or a readout (a vehicle's stat bar)
// that takes no touch.
enum class SliderRole { Control, Readout };

// A slider row: its caption, the child "NAMELabel" at `label_rect`, then the slider, the child
// "NAME" at `slider_rect`.
inline platform::Slider& LabelledSlider(GameObject& parent, const std::string& name,
                                        std::string label, Rect label_rect, Rect slider_rect,
                                        SliderRole role = SliderRole::Control) {
    Caption(parent, name + "Label", std::move(label), label_rect);
    return parent.CreateChild(name).AddComponent<platform::Slider>([&](platform::Slider& s) {
        s.rect = slider_rect;
        s.interactable = role == SliderRole::Control;
    });
}

// A panel: a picture that reports its opening and closing.
inline GameObject& Panel(GameObject& parent, std::string name, const char* sprite, Rect rect,
                         bool shown = true) {
    GameObject& panel = parent.CreateChild(std::move(name));
    // Hidden before its components are added, so that no "opened" report goes out at build.
    panel.SetActive(shown);
    Picture(panel, sprite, rect);
    panel.AddComponent<game::GAEvents>();
    return panel;
}

// A menu button: picture, label as its first child, click report and click sound.
inline platform::Button& MenuButton(GameObject& parent, std::string name, std::string label,
                                    Rect rect, std::function<void()> on_click = {}) {
    GameObject& object = parent.CreateChild(std::move(name));
    Caption(object, "Label", std::move(label), rect, 44);
    Picture(object, "button", rect);
    auto& button =
        object.AddComponent<platform::Button>([&](platform::Button& b) { b.rect = rect; });
    object.AddComponent<game::GAEvents>();
    object.AddComponent<game::ButtonSound>();
    if (on_click) button.onClick.AddListener(std::move(on_click));
    return button;
}

// A call on the screen component that does nothing once the screen is gone.
template <class T, class F>
std::function<void()> On(T& screen, F call) {
    Ref<T> ref(screen);
    return [ref, call] {
        if (ref) call(*ref);
    };
}

struct MenuRoot {
    GameObject& canvas;
    GameObject& camera;
};

// What every menu scene carries, and its canvas.
inline MenuRoot MenuBase(platform::Scene& scene, const char* background,
                         const char* camera_name = "Main Camera") {
    AddPersistentObjects(scene);
    scene.CreateObject("AnalyticsInitialization").AddComponent<game::AnalyticsInitialization>();

    GameObject& camera = scene.CreateObject(camera_name);
    camera.SetTag("MainCamera");
    camera.AddComponent<platform::Camera>();
    camera.AddComponent<platform::AudioSource>();
    // The sound manager lives from the boot scene on and finds this effect source only once it
    // is gone with its scene: the source keeps the saved sound volume by itself.
    camera.AddComponent<game::ApplySound>([](game::ApplySound& s) {
        s.SoundType = game::soundEnum::Audio;
        s.OnlyInGamePlay = false;
    });

    GameObject& canvas = scene.CreateObject("Canvas");
    Picture(canvas, background, {960, 540, 1920, 1080});
    canvas.AddComponent<game::GAEvents>();
    canvas.AddComponent<game::showBanner>([](game::showBanner& b) {
        b.isBanner = true;
        b.Index = 0;
    });
    return {canvas, camera};
}

// A free-cash button of a selection screen: a rewarded video whose reward pays the screen.
template <class T>
GameObject& FreeCash(GameObject& parent, std::string name, Rect rect, T& screen) {
    platform::Button& button = MenuButton(parent, std::move(name), "Free 1000$", rect);
    GameObject& object = button.gameObject();
    GameObject& no_video = parent.CreateChild("NoVideo");
    no_video.SetActive(false);
    Picture(no_video, "notice_panel", {960, 540, 800, 300});
    Caption(no_video, "Text", "No video available right now. Try again later.",
            {960, 510, 720, 120});
    Ref<GameObject> notice(no_video);
    MenuButton(no_video, "CloseNoVideo", "OK", {960, 630, 240, 80}, [notice] {
        if (notice) notice->SetActive(false);
    });
    auto& video = object.AddComponent<game::RewardedVideo>([&](game::RewardedVideo& v) {
        v.index = 0;
        v.NoVideo = no_video;
    });
    video.AfterRewardVideo.AddListener(On(screen, [](T& s) { s.AddRewardCash(); }));
    button.onClick.AddListener(On(video, [](game::RewardedVideo& v) { v.showRewardedVideo(); }));
    return object;
}

}  // namespace stunt::content::menu_build
