#include "ads/hide_native.h"

#include "platform/ads.h"
#include "platform/engine.h"

namespace stunt::game {

void HideNative::OnEnable() {
    if (platform::Ads* ads = platform::Ads::Present(engine())) ads->HideNativeAd(Index);
}

}  // namespace stunt::game
