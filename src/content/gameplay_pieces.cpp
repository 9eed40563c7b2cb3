/*
 * Hangs small presentation pieces on gameplay screens that already exist. AddToScreens works on
 * the panels held in UIObj and finds their buttons by child name, so the canvas must be complete
 * before it runs. AddMarkerLooks only prepares materials and leaves the choice between them to a
 * listener on level_start.
 */
#include "content/gameplay_pieces.h"

#include <memory>
#include <string>

#include "ads/hide_native.h"
#include "core/data_storage.h"
#include "levelrun/materials_handling.h"
#include "platform/media/widgets.h"
#include "platform/scene/ref.h"
#include "presentation/camera_shake.h"
#include "presentation/copy_active.h"
#include "presentation/follow.h"
#include "presentation/show_time.h"
#include "presentation/test.h"

namespace stunt::content {
namespace {

using platform::GameObject;
using platform::Ref;

constexpr int kExtraSeconds = 120;  // what the time-up video gives

// The button under `screen` called `name`, if there is one.
platform::Button* ButtonOf(const Ref<GameObject>& screen, const char* name) {
    // Null comes back for an empty ref, for a missing child and for a child without a Button;
    // callers must test for it.
    platform::Transform* child = screen ? screen->transform().Find(name) : nullptr;
    return child ? child->gameObject().GetComponent<platform::Button>() : nullptr;
}

// The pause button shows the ad and the three buttons that leave the pause screen hide it. The
// Test object hangs under the canvas, not the pause screen, so it stays active when that screen is
// switched off; the slot does not.
void AddPauseNativeAd(GameObject& canvas, const game::UIObj& ui) {
    GameObject& ads = canvas.CreateChild("NativeAdTest");
    auto& test = ads.AddComponent<game::Test>();
    GameObject& slot = ui.PauseScreen->CreateChild("SponsoredSlot");
    slot.AddComponent<platform::Image>([](platform::Image& i) {
        i.sprite = "native_ad_frame";
        i.rect = {1500, 640, 480, 400};
    });
    Ref<game::Test> test_ref(test);
    Ref<GameObject> slot_ref(slot);
    if (platform::Button* pause = ButtonOf(ui.GamePlayScreen, "PauseButton")) {
        pause->onClick.AddListener([test_ref, slot_ref] {
            if (test_ref && slot_ref) test_ref->show(*slot_ref);
        });
    }
    // These names must match the children of the pause screen: a name that is not found is skipped
    // without a message.
    for (const char* name : {"ResumeButton", "RestartButton", "HomeButton"}) {
        if (platform::Button* button = ButtonOf(ui.PauseScreen, name)) {
            button->onClick.AddListener([test_ref] {
                if (test_ref) test_ref->Hide();
            });
        }
    }
    // Whenever play goes on, nothing of the pause screen's ad is left over the track.
    ui.GamePlayScreen->AddComponent<game::HideNative>(
        [](game::HideNative& h) { h.Index = game::Test::kPlacement; });
}

}  // namespace

// Expects PauseScreen, GamePlayScreen, LevelCompleteScreen, WatchVideoScreen and the second entry
// of failGuid to be set, as they are used without a test.
void GameplayPieces::AddToScreens(GameObject& canvas, const game::UIObj& ui) {
    AddPauseNativeAd(canvas, ui);

    GameObject& celebration = canvas.CreateChild("Celebration");
    // Starts hidden, because CopyActive on the complete screen decides when it shows.
    celebration.SetActive(false);
    celebration.AddComponent<platform::Image>([](platform::Image& i) {
        i.sprite = "confetti";
        i.rect = {960, 60, 1600, 110};  // a strip above the screen's title, never over it
    });
    ui.LevelCompleteScreen->AddComponent<game::CopyActive>([&](game::CopyActive& c) {
        c.target = celebration;
        c.Same = true;
    });

    ui.failGuid[1]->AddComponent<game::CameraShake>([](game::CameraShake& s) {
        s.shakeDuration = 0.5f;
        s.shakeAmount = 0.2f;
    });

    GameObject& extra = ui.WatchVideoScreen->CreateChild("ExtraTime");
    extra.AddComponent<platform::Text>([](platform::Text& t) {
        t.rect = {960, 300, 300, 80};
        t.fontSize = 56;
    });
    extra.AddComponent<game::ShowTime>([](game::ShowTime& s) { s.TimeInSec = kExtraSeconds; });
}

// The look must not be null: its shader is read at once for both source materials.
void GameplayPieces::AddMarkerLooks(platform::Scene& scene, const platform::MaterialPtr& look,
                                    platform::EventList<>& level_start) {
    // Gives the surface and its emission the same colour, so that a marker glows in its own tint.
    auto source = [&](const char* name, platform::Color color) {
        auto material = std::make_shared<platform::Material>(name, look->shader());
        material->SetColor(color);
        material->SetColor("_EmissionColor", color);
        return material;
    };
    // The order matters: the shared look first, then the galaxy material with its shader, then the
    // city one with its shader.
    game::TrackMaterialInfo info{look, source("MarkerGalaxy", {0.62f, 0.35f, 1, 1}), look->shader(),
                                 source("MarkerCity", {1, 0.75f, 0.2f, 1}), look->shader()};
    auto& looks = scene.CreateObject("MarkerLooks")
                      .AddComponent<game::MaterialsHandling>(
                          [&](game::MaterialsHandling& m) { m.mat_info = {info}; });
    // The environment is read when the event is raised, not while the scene is built. Environment
    // 1 asks for look 1, the galaxy; 0 and 2 ask for look 2, the city.
    level_start.AddListener([ref = Ref<game::MaterialsHandling>(looks)] {
        if (ref) ref->MaterialUpdate(game::DataStorage::Current_Env() == 1 ? 1 : 2);
    });
}

void GameplayPieces::AddMarkers(platform::Scene& scene) {
    scene.CreateObject("PlayerMarker").AddComponent<game::Follow>([](game::Follow& f) {
        f.FollowY = false;
        f.Offset = {0, 0, 0};
        f.ForceStop = true;
    });
}

}  // namespace stunt::content
