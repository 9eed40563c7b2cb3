/*
 * Decides at start whether to ask for consent or move on, and starts the ads with the answer. Ok,
 * No and an agreement stored earlier all end by hiding the object, and that alone leads on:
 * OnDisable schedules LoadMainScene. The two stored preferences carry the answer to the next
 * start.
 */
#include "consent/user_consent.h"

#include "consent/consent_addresses.h"
#include "consent/open_url.h"
#include "menus/scene_order.h"
#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {
namespace {

constexpr std::string_view kUserConsent = "UserConsent";
constexpr std::string_view kNoAdsAllow = "NoAdsAllow";

}  // namespace

void UserConsent::OnEnable() {
    platform::PreferenceStore& prefs = engine().preferences();
    if (prefs.GetInt(kUserConsent) == 0) {
        gameObject().SetActive(true);  // ask, and wait for the answer
        return;
    }
    gameObject().SetActive(false);
    // Reached only with an agreement stored; a NoAdsAllow of 1 would still start the ads without
    // consent.
    InitializeAds(prefs.GetInt(kNoAdsAllow) != 1);
}

void UserConsent::OnDisable() {
    Invoke(&UserConsent::LoadMainScene, LoadingWaitTime);
}

void UserConsent::LoadMainScene() {
    engine().LoadScene(SceneOrder::kLoading);
}

void UserConsent::OpenLinks(StudioPrivacyPolicy _policy) {
    // A value outside the brands opens the empty address, which the opener refuses.
    OpenURL::Open(engine(),
                  ConsentAddresses::PrivacyPage(_policy, engine().settings(), engine().log()));
}

void UserConsent::PrivacyPolicy() {
    OpenLinks(Policy);
}

void UserConsent::Ok() {
    InitializeAds(true);
    gameObject().SetActive(false);
    engine().preferences().SetInt(kUserConsent, 1);
    // Clears the 1 an earlier decline left, which OnEnable would otherwise read as a refusal at
    // the next start.
    engine().preferences().SetInt(kNoAdsAllow, 0);
}

void UserConsent::No() {
    InitializeAds(false);
    gameObject().SetActive(false);
    engine().preferences().SetInt(kNoAdsAllow, 1);
}

void UserConsent::InitializeAds(bool consent) {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (!ads) {
        engine().log().Info("No ad service to start");
        return;
    }
    ads->Initialize(consent);
}

}  // namespace stunt::game
