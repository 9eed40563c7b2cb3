/*
 * Sets the banner once per enabling, provided the ad service has reported its start, and
 * optionally starts a delayed sweep of the icon and native slots.
 */
#include "ads/show_banner.h"

#include "ads/icon_ad_slot.h"
#include "ads/native_ad_slot.h"
#include "ads/plugins_initialization.h"
#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {

void showBanner::OnEnable() {
    if (PluginsInitialization::isPluginInitialized) {
        if (platform::Ads* ads = platform::Ads::Present(engine())) {
            if (isBanner) {
                ads->ShowBanner(Index);
            } else {
                ads->HideBanner();
            }
        }
    }
    // Outside the start check, because the slots request their ads without waiting for that
    // report.
    if (CheckCrossPromotionOnGamePlay) StartRoutine(SweepSlots());
}

platform::Routine showBanner::SweepSlots() {
    // The search runs after the wait, so it also finds slots enabled during that half second; the
    // sweep runs once and does not catch later ones.
    co_await platform::WaitForSeconds{0.5f};  // game time: a paused game holds the sweep
    for (IconAdSlot* slot : engine().FindObjectsOfType<IconAdSlot>())
        slot->ForceDisable();
    for (NativeAdSlot* slot : engine().FindObjectsOfType<NativeAdSlot>())
        slot->ForceDisable();
}

}  // namespace stunt::game
