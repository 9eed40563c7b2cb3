#pragma once

#include "consent/studio_privacy_policy.h"
#include "platform/scene/component.h"

namespace stunt::game {

// The consent screen of the boot scene (the component sits on the screen's own object). Until
// the player has agreed, every start asks; the answer starts the ad service and, once the
// screen is hidden, the loading screen follows after LoadingWaitTime seconds.
//   "UserConsent" int  1 once the player agreed (never written on a decline)
//   "NoAdsAllow" int   1 after a decline, 0 after agreeing
class UserConsent : public platform::Component {
  public:
    StudioPrivacyPolicy Policy = StudioPrivacyPolicy::Halden;
    float LoadingWaitTime = 5.0f;  // seconds of game time

    void OnEnable() override;
    // Hiding the screen, however it happens, schedules the move on.
    void OnDisable() override;

    void LoadMainScene();
    void OpenLinks(StudioPrivacyPolicy _policy);
    void PrivacyPolicy();
    void Ok();
    void No();

  private:
    void InitializeAds(bool consent);
};

}  // namespace stunt::game
