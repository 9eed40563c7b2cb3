/*
 * Adds children and components to main-menu panels that already exist and returns nothing, because
 * the pieces then work through their own components. The cash readout hands its Text to
 * `totalCash`, the privacy button reaches its `OpenURL` through a Ref, and the exit panel itself
 * carries the `ShowAds`. The address of the privacy page is settled once, while the menu is being
 * built.
 */
#include "content/menu_pieces.h"

#include "ads/show_ads.h"
#include "analytics/ga_events.h"
#include "audio/button_sound.h"
#include "consent/consent_addresses.h"
#include "consent/open_url.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/scene/ref.h"
#include "presentation/total_cash.h"

namespace stunt::content {
namespace {

constexpr int kExitInterstitial = 4;

platform::Text& TextOn(platform::GameObject& object, const char* text, platform::Rect rect) {
    return object.AddComponent<platform::Text>([&](platform::Text& t) {
        t.text = text;
        t.rect = rect;
        t.fontSize = 40;
    });
}

}  // namespace

void MenuPieces::AddToMainMenu(platform::GameObject& main_panel, platform::GameObject& settings,
                               platform::GameObject& exit) {
    platform::GameObject& cash = main_panel.CreateChild("CashText");
    auto& cash_text = TextOn(cash, "0$", {1400, 120, 300, 70});
    cash.AddComponent<game::totalCash>([&](game::totalCash& c) { c.CashText = cash_text; });

    platform::Engine& engine = settings.engine();
    platform::GameObject& privacy = settings.CreateChild("PrivacyPolicy");
    // Shared by the label and the button, so that the touch area matches the text. Rects are
    // centred: y 880 with height 70 spans 845 to 915, inside the settings panel, whose bottom edge
    // is at 940.
    const platform::Rect link{960, 880, 400, 70};
    privacy.CreateChild("Label").AddComponent<platform::Text>([&](platform::Text& t) {
        t.text = "Privacy policy";
        t.rect = link;
        t.fontSize = 36;
    });
    auto& button =
        privacy.AddComponent<platform::Button>([&](platform::Button& b) { b.rect = link; });
    privacy.AddComponent<game::GAEvents>();
    privacy.AddComponent<game::ButtonSound>();
    auto& opener = privacy.AddComponent<game::OpenURL>([&](game::OpenURL& o) {
        o.URl = game::ConsentAddresses::PrivacyPage(game::StudioPrivacyPolicy::Halden,
                                                    engine.settings(), engine.log());
    });
    // Holds a Ref rather than a reference, so a click does nothing once the opener is gone.
    button.onClick.AddListener([ref = platform::Ref<game::OpenURL>(opener)] {
        if (ref) ref->OpenURL1();
    });

    exit.AddComponent<game::ShowAds>([](game::ShowAds& s) { s.index = kExitInterstitial; });
}

}  // namespace stunt::content
