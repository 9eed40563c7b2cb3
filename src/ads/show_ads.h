#pragma once

#include "platform/scene/component.h"

namespace stunt::game {

// Shows an interstitial when its panel opens.
class ShowAds : public platform::Component {
  public:
    int index = 0;  // placement of the interstitial

    void OnEnable() override;
    // The same request, on demand.
    void TestingAd();
};

}  // namespace stunt::game
