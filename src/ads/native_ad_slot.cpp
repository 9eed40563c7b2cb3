/*
 * Requests a native ad over this object on enabling and hides it on disabling or through
 * ForceDisable.
 */
#include "ads/native_ad_slot.h"

#include <string>

#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {

void NativeAdSlot::OnEnable() {
    if (platform::Ads* ads = platform::Ads::Present(engine())) {
        ads->ShowNativeAd(gameObject(), sceneIndex);
    }
}

// Hiding names only the placement, not the object, so the request cannot tell apart two slots that
// share a sceneIndex.
void NativeAdSlot::OnDisable() {
    if (platform::Ads* ads = platform::Ads::Present(engine())) ads->HideNativeAd(sceneIndex);
}

void NativeAdSlot::ForceDisable() {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (!ads) return;
    ads->HideNativeAd(sceneIndex);
    engine().log().Info("Disable Native Ad " + std::to_string(sceneIndex));
}

}  // namespace stunt::game
