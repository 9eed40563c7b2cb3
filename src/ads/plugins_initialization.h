#pragma once

#include "platform/scene/component.h"
#include "platform/scene/static_registry.h"

namespace stunt::game {

// Listens for the ad service's start. Every ad request of the game reads isPluginInitialized
// directly: until the service has reported, interstitials, banners and rewarded videos are not
// requested at all (not queued). Put one in the first scene, before the service can report.
class PluginsInitialization : public platform::Component {
  public:
    // The ad service has reported a successful start. Set once, never cleared.
    static bool isPluginInitialized;
    // Latch of the level selection's rewarded unlock: set once that screen has paid its reward.
    static bool isRewarded;

    void OnCreate() override;

    void RegisterEvents();
    // Touches only the process-wide flags, so it may run after this component's scene is gone.
    static void onAdsInitialization();

  private:
    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
