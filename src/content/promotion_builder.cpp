/*
 * Builds the two ends of the cross-promotion: the object that downloads the pack, and the button
 * that shows a picture and opens its link. Each end joins components through a listener, the
 * update manager's redownload event to the initializer and the button's click to the plugin. Both
 * listeners hold a Ref and test it before use, so an event that arrives after the component is
 * gone does nothing.
 */
#include "content/promotion_builder.h"

#include "analytics/ga_events.h"
#include "audio/button_sound.h"
#include "platform/scene/ref.h"
#include "promo/cp_plugin.h"
#include "promo/cp_plugin_initializer.h"
#include "promo/update_manager.h"

namespace stunt::content {

void PromotionBuilder::AddDownloader(platform::Scene& scene) {
    platform::GameObject& object = scene.CreateObject("CP Plugin Initializer");
    auto& updates = object.AddComponent<game::UpdateManager>();
    auto& downloader = object.AddComponent<game::CPPluginInitializer>(
        [](game::CPPluginInitializer& d) { d.loadInSequence = true; });
    updates.redownload.AddListener([ref = platform::Ref<game::CPPluginInitializer>(downloader)] {
        if (ref) ref->DeleteAndRedownload();
    });
}

void PromotionBuilder::AddButton(platform::GameObject& parent, platform::Rect rect) {
    // The component sits beside the button, not on it: hiding the button must not disable it.
    platform::GameObject& holder = parent.CreateChild(kPromotionObject);
    platform::GameObject& button = holder.CreateChild("AdButton");
    auto& widget =
        button.AddComponent<platform::Button>([&](platform::Button& b) { b.rect = rect; });
    auto& picture = button.CreateChild("AdImage").AddComponent<platform::RawImage>(
        [&](platform::RawImage& r) { r.rect = rect; });
    button.CreateChild("Label").AddComponent<platform::Text>([&](platform::Text& t) {
        t.text = "Try this game";
        // Placed from the button's own rect: with y 100 and height 200 the label gets y 224, 24
        // past half the height.
        t.rect = {rect.x, rect.y + rect.height * 0.5f + 24, rect.width, 40};
        t.fontSize = 28;
    });
    // Like every menu button: its clicks are reported and sound.
    button.AddComponent<game::GAEvents>();
    button.AddComponent<game::ButtonSound>();
    // Added after the picture exists, because the plugin is given a reference to it.
    auto& plugin =
        holder.AddComponent<game::CPPlugin>([&](game::CPPlugin& p) { p.adImage = picture; });
    widget.onClick.AddListener([ref = platform::Ref<game::CPPlugin>(plugin)] {
        if (ref) ref->OpenURL();
    });
}

}  // namespace stunt::content
