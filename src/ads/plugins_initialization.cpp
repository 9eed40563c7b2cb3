/*
 * Turns the ad service's start report into a static flag, which other ad components test before
 * making their requests. Creating the component subscribes the handler, and the flag outlives the
 * component.
 */
#include "ads/plugins_initialization.h"

#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {

bool PluginsInitialization::isPluginInitialized = false;
bool PluginsInitialization::isRewarded = false;

// Ties each name to its flag; a new static needs an entry here too, or a fresh run would keep its
// old value.
const platform::StaticRegistry::Join PluginsInitialization::statics_{
    {"PluginsInitialization.isPluginInitialized", isPluginInitialized},
    {"PluginsInitialization.isRewarded", isRewarded},
};

void PluginsInitialization::OnCreate() {
    RegisterEvents();
}

void PluginsInitialization::RegisterEvents() {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (!ads) {
        engine().log().Info("No ad service; ads stay off");
        return;
    }
    // Never unsubscribed: the report may come after this scene has been unloaded.
    ads->SubscribeInitialized(&PluginsInitialization::onAdsInitialization);
}

void PluginsInitialization::onAdsInitialization() {
    isPluginInitialized = true;
    // The report may come while no engine is current; the flag is already set by then, and only
    // the log line is skipped.
    if (platform::Engine* engine = platform::Engine::CurrentOrNull()) {
        engine->log().Info("Plugins Initialized Successfully.....!!!");
    }
}

}  // namespace stunt::game
