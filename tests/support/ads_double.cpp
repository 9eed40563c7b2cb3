/*
 * Logs each call from the game, in order, in one request list that the Count functions search.
 * Showing, loading or hiding an ad does nothing further, so no ad completes by itself.
 * Subscriptions also go into one of two event lists, which a test raises by hand, and queries
 * answer with values the test has set.
 */
#include "support/ads_double.h"

#include <algorithm>
#include <utility>

#include "platform/scene/game_object.h"

namespace stunt::testing {

// Const because the address queries are const too and must be logged; the request list is mutable
// for this.
void AdsDouble::Record(Op op, int placement, std::string anchor) const {
    requests_.push_back({op, placement, std::move(anchor)});
}

int AdsDouble::Count(Op op) const {
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [op](const Request& r) { return r.op == op; }));
}

// Operations without a placement are stored with kNoPlacement, so counting them under a real one
// gives 0.
int AdsDouble::Count(Op op, int placement) const {
    return static_cast<int>(std::count_if(
        requests_.begin(), requests_.end(),
        [op, placement](const Request& r) { return r.op == op && r.placement == placement; }));
}

void AdsDouble::Initialize(bool consent) {
    Record(Op::Initialize);
    // Record takes no consent, so it is filled in on the entry just added.
    requests_.back().consent = consent;
}

platform::Ads::HandlerId AdsDouble::SubscribeInitialized(Handler handler) {
    Record(Op::SubscribeInitialized);
    return initialized_.AddListener(std::move(handler));
}

void AdsDouble::UnsubscribeInitialized(HandlerId id) {
    Record(Op::UnsubscribeInitialized);
    initialized_.RemoveListener(id);
}

void AdsDouble::ShowInterstitial(int placement) {
    Record(Op::ShowInterstitial, placement);
}

void AdsDouble::LoadRewarded(int placement) {
    Record(Op::LoadRewarded, placement);
}

bool AdsDouble::RewardedAvailable(int placement) {
    Record(Op::RewardedAvailable, placement);
    auto it = available_by_placement_.find(placement);
    // A placement's own answer wins even when it is false: with the general answer true and
    // placement 3 set to false, only 3 is unavailable.
    return it == available_by_placement_.end() ? available_ : it->second;
}

void AdsDouble::ShowRewarded(int placement) {
    Record(Op::ShowRewarded, placement);
}

platform::Ads::HandlerId AdsDouble::SubscribeRewardedCompleted(Handler handler) {
    Record(Op::SubscribeRewardedCompleted);
    return completed_.AddListener(std::move(handler));
}

void AdsDouble::UnsubscribeRewardedCompleted(HandlerId id) {
    Record(Op::UnsubscribeRewardedCompleted);
    completed_.RemoveListener(id);
}

void AdsDouble::ShowBanner(int placement) {
    Record(Op::ShowBanner, placement);
}

void AdsDouble::HideBanner() {
    Record(Op::HideBanner);
}

void AdsDouble::ShowNativeAd(platform::GameObject& anchor, int placement) {
    // Keeps the anchor's name, not the object, so the record stays readable after the object is
    // destroyed.
    Record(Op::ShowNativeAd, placement, anchor.name());
}

void AdsDouble::HideNativeAd(int placement) {
    Record(Op::HideNativeAd, placement);
}

void AdsDouble::ShowIconAd(platform::GameObject& anchor, int placement) {
    Record(Op::ShowIconAd, placement, anchor.name());
}

void AdsDouble::RemoveIconAd(platform::GameObject& anchor, int placement) {
    Record(Op::RemoveIconAd, placement, anchor.name());
}

std::string AdsDouble::MoreAppsUrl() const {
    Record(Op::MoreAppsUrl);
    return more_apps_url;
}

std::string AdsDouble::RateUsUrl() const {
    Record(Op::RateUsUrl);
    return rate_us_url;
}

}  // namespace stunt::testing
