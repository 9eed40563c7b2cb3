#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/event_list.h"
#include "platform/services/ads.h"

namespace stunt::testing {

// The ad service for tests: records every request and answers only on command. Raise* delivers
// a notification at once; call it from the test body, which is outside any game call.
class AdsDouble : public platform::Ads {
  public:
    enum class Op {
        Initialize,
        SubscribeInitialized,
        UnsubscribeInitialized,
        ShowInterstitial,
        LoadRewarded,
        RewardedAvailable,
        ShowRewarded,
        SubscribeRewardedCompleted,
        UnsubscribeRewardedCompleted,
        ShowBanner,
        HideBanner,
        ShowNativeAd,
        HideNativeAd,
        ShowIconAd,
        RemoveIconAd,
        MoreAppsUrl,
        RateUsUrl,
    };
    static constexpr int kNoPlacement = -1;

    struct Request {
        Op op;
        int placement = kNoPlacement;
        std::string anchor;    // name of the anchor object, for native and icon ads
        bool consent = false;  // Initialize only
    };

    void Initialize(bool consent) override;
    HandlerId SubscribeInitialized(Handler handler) override;
    void UnsubscribeInitialized(HandlerId id) override;
    void ShowInterstitial(int placement) override;
    void LoadRewarded(int placement) override;
    bool RewardedAvailable(int placement) override;
    void ShowRewarded(int placement) override;
    HandlerId SubscribeRewardedCompleted(Handler handler) override;
    void UnsubscribeRewardedCompleted(HandlerId id) override;
    void ShowBanner(int placement) override;
    void HideBanner() override;
    void ShowNativeAd(platform::GameObject& anchor, int placement) override;
    void HideNativeAd(int placement) override;
    void ShowIconAd(platform::GameObject& anchor, int placement) override;
    void RemoveIconAd(platform::GameObject& anchor, int placement) override;
    std::string MoreAppsUrl() const override;
    std::string RateUsUrl() const override;

    // ---- answers ----
    void RaiseInitialized() { initialized_.Invoke(); }
    void RaiseRewardedCompleted() { completed_.Invoke(); }
    // What RewardedAvailable answers: for one placement, or for every placement without its own.
    void SetRewardedAvailable(bool available) { available_ = available; }
    void SetRewardedAvailable(int placement, bool available) {
        available_by_placement_[placement] = available;
    }
    std::string more_apps_url = "https://more.example.com/apps";
    std::string rate_us_url = "https://store.example.com/rate";

    // ---- what was asked ----
    const std::vector<Request>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }
    int Count(Op op) const;
    int Count(Op op, int placement) const;
    std::size_t InitializedSubscribers() const { return initialized_.listenerCount(); }
    std::size_t RewardedSubscribers() const { return completed_.listenerCount(); }

  private:
    void Record(Op op, int placement = kNoPlacement, std::string anchor = {}) const;

    mutable std::vector<Request> requests_;
    platform::EventList<> initialized_;
    platform::EventList<> completed_;
    bool available_ = false;
    std::map<int, bool> available_by_placement_;
};

}  // namespace stunt::testing
