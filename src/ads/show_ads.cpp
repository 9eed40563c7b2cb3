/*
 * Requests the interstitial at index on each enabling or direct call of TestingAd. A request made
 * before the service's start report is dropped, not retried.
 */
#include "ads/show_ads.h"

#include "ads/plugins_initialization.h"
#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {

void ShowAds::OnEnable() {
    TestingAd();
}

void ShowAds::TestingAd() {
    if (!PluginsInitialization::isPluginInitialized) return;
    if (platform::Ads* ads = platform::Ads::Present(engine())) ads->ShowInterstitial(index);
}

}  // namespace stunt::game
