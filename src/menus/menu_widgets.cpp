#include "menus/menu_widgets.h"

#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {

void LoadRelative(platform::Engine& engine, int offset) {
    // An index outside the build list is refused by the engine with a log line.
    engine.LoadScene(engine.activeScene().buildIndex() + offset);
}

void HideMenuNativeAds(platform::Engine& engine) {
    platform::Ads* ads = platform::Ads::Present(engine);
    if (!ads) return;
    for (int placement : {1, 4, 5})
        ads->HideNativeAd(placement);
}

}  // namespace stunt::game
