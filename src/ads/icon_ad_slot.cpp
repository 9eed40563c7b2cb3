/*
 * Ties an icon ad to the component's enabled state: enabling requests it for this object and
 * sceneIndex, and disabling or ForceDisable asks for the same pair to be removed.
 */
#include "ads/icon_ad_slot.h"

#include <string>

#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {

void IconAdSlot::OnEnable() {
    if (platform::Ads* ads = platform::Ads::Present(engine())) {
        ads->ShowIconAd(gameObject(), sceneIndex);
    }
}

// sceneIndex is read afresh, so changing it while enabled would name a different placement from
// the one shown.
void IconAdSlot::OnDisable() {
    if (platform::Ads* ads = platform::Ads::Present(engine())) {
        ads->RemoveIconAd(gameObject(), sceneIndex);
    }
}

void IconAdSlot::ForceDisable() {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (!ads) return;
    ads->RemoveIconAd(gameObject(), sceneIndex);
    engine().log().Info("Disable Ad Icon " + std::to_string(sceneIndex));
}

}  // namespace stunt::game
