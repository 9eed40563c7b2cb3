/*
 * Connects a watch button to the ad service. Enabling preloads a video and subscribes to
 * completions, showRewardedVideo plays one, and GiveReward pays out and loads the next. The
 * isRewarded latch separates one payout from the next.
 */
#include "ads/rewarded_video.h"

#include "ads/plugins_initialization.h"
#include "platform/scene/engine.h"

namespace stunt::game {

void RewardedVideo::OnEnable() {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (ads) {
        if (PluginsInitialization::isPluginInitialized) ads->LoadRewarded(index);
        subscription_ =
            ads->SubscribeRewardedCompleted([self = platform::Ref<RewardedVideo>(this)] {
                // The reference is tested first because the component may be gone when a
                // completion arrives; a disabled one is not paid either.
                if (self && self->isActiveAndEnabled()) self->GiveReward();
            });
        subscribed_to_ = ads;
    }
    isRewarded = false;
    if (NoVideo) NoVideo->SetActive(false);
}

void RewardedVideo::OnDisable() {
    platform::Ads* ads = platform::Ads::Present(engine());
    // A handler id has meaning only for the service that issued it, so nothing is unsubscribed if
    // another service has taken its place.
    if (ads && ads == subscribed_to_) ads->UnsubscribeRewardedCompleted(subscription_);
    subscribed_to_ = nullptr;
}

void RewardedVideo::showRewardedVideo() {
    platform::Ads* ads = platform::Ads::Present(engine());
    bool reachable =
        engine().device().reachability() != platform::NetworkReachability::NotReachable;
    if (!ads) engine().log().Info("No ad service; no rewarded video");
    if (!reachable || !ads || !ads->RewardedAvailable(index)) {
        if (NoVideo) NoVideo->SetActive(true);
        return;
    }
    engine().log().Info("Show Video Press");
    if (!PluginsInitialization::isPluginInitialized) return;
    ads->ShowRewarded(index);
    // Reopens the latch, so a later completion pays again.
    isRewarded = false;
}

void RewardedVideo::GiveReward() {
    if (!isRewarded) {
        // Latched before the callbacks run, so a callback cannot pay the reward twice.
        isRewarded = true;
        AfterRewardVideo.Invoke();
        engine().log().Info("Reward Given");
    }
    // Reached even when the latch held back the reward, so each handled completion asks for the
    // next video once the service has started.
    if (!PluginsInitialization::isPluginInitialized) return;
    if (platform::Ads* ads = platform::Ads::Present(engine())) ads->LoadRewarded(index);
}

}  // namespace stunt::game
