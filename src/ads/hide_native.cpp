/*
 * Each enabling asks the ad service, if one is present, to hide the placement Index.
 */
#include "ads/hide_native.h"

#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {

void HideNative::OnEnable() {
    if (platform::Ads* ads = platform::Ads::Present(engine())) ads->HideNativeAd(Index);
}

}  // namespace stunt::game
