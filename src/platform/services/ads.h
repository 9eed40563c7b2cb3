#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace stunt::platform {

class Engine;
class GameObject;

// The ad-mediation service as the game uses it. Every request names a placement: an index into
// the placements configured in the service. Every operation returns at once; notifications are
// raised on the main thread on a later frame, never inside the call that caused them.
class Ads {
  public:
    using Handler = std::function<void()>;
    using HandlerId = std::uint64_t;

    virtual ~Ads() = default;

    // The service, or null when none was set up. Once there it stays for the whole run.
    static Ads* Present(Engine& engine);

    // Starts the service with the player's consent answer; the initialisation-success
    // notification follows once it is ready.
    virtual void Initialize(bool consent) = 0;
    // Raised once, after a successful start, to every handler subscribed at that moment.
    virtual HandlerId SubscribeInitialized(Handler handler) = 0;
    virtual void UnsubscribeInitialized(HandlerId id) = 0;

    // Shows a full-screen ad of the placement if one is ready; the caller goes on at once.
    virtual void ShowInterstitial(int placement) = 0;

    virtual void LoadRewarded(int placement) = 0;
    // True when a rewarded video of the placement can be played now.
    virtual bool RewardedAvailable(int placement) = 0;
    // A video watched to its end raises the rewarded-completed notification; one closed early
    // raises nothing.
    virtual void ShowRewarded(int placement) = 0;
    // Not tied to a placement: every handler subscribed when a video completes gets it.
    virtual HandlerId SubscribeRewardedCompleted(Handler handler) = 0;
    virtual void UnsubscribeRewardedCompleted(HandlerId id) = 0;

    virtual void ShowBanner(int placement) = 0;
    virtual void HideBanner() = 0;

    // Laid over the anchor's screen rectangle; one native ad per placement. Hiding is harmless
    // when none is shown.
    virtual void ShowNativeAd(GameObject& anchor, int placement) = 0;
    virtual void HideNativeAd(int placement) = 0;

    // One icon ad per anchor and placement.
    virtual void ShowIconAd(GameObject& anchor, int placement) = 0;
    virtual void RemoveIconAd(GameObject& anchor, int placement) = 0;

    // Web addresses configured in the service.
    virtual std::string MoreAppsUrl() const = 0;
    virtual std::string RateUsUrl() const = 0;
};

}  // namespace stunt::platform
