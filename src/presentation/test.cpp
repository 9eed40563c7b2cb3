/*
 * Forwards show and hide requests to the ad service for one fixed placement, fetching the service
 * anew for each request and dropping the request when it is absent.
 */
#include "presentation/test.h"

#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {

void Test::Update() {
    if (engine().input().GetKeyDown(platform::Key::Escape)) Hide();
}

void Test::Hide() {
    if (auto* ads = platform::Ads::Present(engine())) ads->HideNativeAd(kPlacement);
}

void Test::show(platform::GameObject& a) {
    if (auto* ads = platform::Ads::Present(engine())) ads->ShowNativeAd(a, kPlacement);
}

}  // namespace stunt::game
