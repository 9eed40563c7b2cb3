/*
 * Assembles the boot and loading scenes object by object, with all positions written for a 1920 by
 * 1080 canvas. The boot scene wires its buttons to the UserConsent component, and the loading
 * scene hands its fill bar to LoadingScene. Creation order matters in both: listeners and widgets
 * must exist before the objects that rely on them.
 */
#include "content/flow_scenes.h"

#include "ads/plugins_initialization.h"
#include "consent/user_consent.h"
#include "content/persistent_objects.h"
#include "content/promotion_builder.h"
#include "menus/loading_scene.h"
#include "platform/media/widgets.h"
#include "presentation/demo.h"
#include "presentation/rotation.h"
#include "presentation/splash.h"

namespace stunt::content {
namespace {

using platform::GameObject;

platform::Text& Label(GameObject& parent, const char* name, const char* text, platform::Rect rect,
                      int size) {
    return parent.CreateChild(name).AddComponent<platform::Text>([&](platform::Text& t) {
        t.text = text;
        t.rect = rect;
        t.fontSize = size;
    });
}

// The caption is a child with the same rect as the button, so both cover the same area. The button
// is returned so that the caller can attach its click listener.
platform::Button& TextButton(GameObject& parent, const char* name, const char* text,
                             platform::Rect rect) {
    GameObject& object = parent.CreateChild(name);
    auto& button =
        object.AddComponent<platform::Button>([&](platform::Button& b) { b.rect = rect; });
    Label(object, "Label", text, rect, 44);
    return button;
}

}  // namespace

void FlowScenes::BuildBoot(platform::Scene& scene) {
    // The store object and the sound manager serve the loading screen and every later scene.
    AddPersistentObjects(scene);
    PromotionBuilder::AddDownloader(scene);
    // The studio's splash, behind the consent screen and shown on its own once it is answered.
    GameObject& splash = scene.CreateObject("Splash");
    // Rects give the centre and then the size, so this one fills the canvas from 0 to 1920 and
    // from 0 to 1080.
    splash.AddComponent<platform::Image>([](platform::Image& i) {
        i.sprite = "studio_splash";
        i.rect = {960, 540, 1920, 1080};
    });
    splash.AddComponent<game::Splash>();

    // Subscribed before the consent screen can start the ad service.
    scene.CreateObject("PluginsInitialization").AddComponent<game::PluginsInitialization>();

    GameObject& screen = scene.CreateObject("ConsentScreen");
    auto& consent = screen.AddComponent<game::UserConsent>([](game::UserConsent& c) {
        c.Policy = game::StudioPrivacyPolicy::Halden;
        c.LoadingWaitTime = 5.0f;
    });
    screen.AddComponent<platform::Image>([](platform::Image& i) {
        i.sprite = "consent_panel";
        i.rect = {960, 540, 1200, 700};
    });
    Label(screen, "Title", "Your privacy", {960, 300, 1000, 80}, 60);
    Label(screen, "Body",
          "We use your data to show ads that suit you. Do you agree? You can read how we use it "
          "in our privacy policy.",
          {960, 480, 1000, 220}, 40);
    // The listeners hold this Ref instead of a plain reference and test it on each click, so a
    // click after the component has gone does nothing.
    platform::Ref<game::UserConsent> ref(consent);
    TextButton(screen, "PrivacyPolicy", "Privacy policy", {960, 640, 500, 70})
        .onClick.AddListener([ref] {
            if (ref) ref->PrivacyPolicy();
        });
    // Decline covers x 590 to 930 and Agree 990 to 1330: equal sizes, with a gap of 60 centred on
    // 960. Moving one means moving the other.
    TextButton(screen, "Decline", "No, thanks", {760, 780, 340, 100}).onClick.AddListener([ref] {
        if (ref) ref->No();
    });
    TextButton(screen, "Agree", "I agree", {1160, 780, 340, 100}).onClick.AddListener([ref] {
        if (ref) ref->Ok();
    });
}

void FlowScenes::BuildLoading(platform::Scene& scene) {
    GameObject& canvas = scene.CreateObject("Canvas");
    // A picture of the game at play.
    canvas.AddComponent<platform::Image>([](platform::Image& i) {
        i.sprite = "loading_background";
        i.rect = {960, 540, 1920, 1080};
    });
    canvas.AddComponent<game::Demo>();
    Label(canvas, "Loading", "Loading...", {960, 820, 600, 80}, 48);
    // The wheel is an object of its own so that Rotation sits on it alone, not on the canvas that
    // carries the background and the text. It shares y 820 with the label.
    GameObject& wheel = canvas.CreateChild("Wheel");
    wheel.AddComponent<platform::Image>([](platform::Image& i) {
        i.sprite = "loading_wheel";
        i.rect = {1240, 820, 80, 80};
    });
    wheel.AddComponent<game::Rotation>();
    // Starts empty and fills horizontally. The reference is kept because the loader below needs
    // this very image.
    auto& bar = canvas.CreateChild("FillBar").AddComponent<platform::Image>([](platform::Image& i) {
        i.sprite = "loading_bar";
        i.rect = {960, 920, 1200, 40};
        i.filled = true;
        i.fillMethod = platform::FillMethod::Horizontal;
        i.fillAmount = 0;
    });
    // Made last, since its FillBar field must point at the bar created above.
    scene.CreateObject("LoadingScene").AddComponent<game::LoadingScene>([&](game::LoadingScene& l) {
        l.FillBar = bar;
    });
}

}  // namespace stunt::content
