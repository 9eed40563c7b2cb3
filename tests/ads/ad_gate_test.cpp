/*
 * Runs tables of small actions against a recording ad service and counts the request that each
 * should produce. Each row builds its components in a new fixture and names the operation and
 * placement to look for after one engine step. Gated rows run with the start flag clear and then
 * set, expecting 0 and 1 requests; ungated rows run with it clear and expect 1. Two more tests
 * cover a report that comes late and a watch press made before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/hide_native.h"
#include "ads/icon_ad_slot.h"
#include "ads/native_ad_slot.h"
#include "ads/rewarded_video.h"
#include "ads/show_ads.h"
#include "ads/show_banner.h"
#include "ads_fixture.h"

namespace stunt::game {
namespace {

// Placement for operations that are counted without one, such as hiding the banner or subscribing
// to completions.
constexpr int kNone = testing::AdsDouble::kNoPlacement;

struct CallSite {
    std::string name;
    std::function<void(AdsFixture&)> act;
    Op op;
    int placement;
};

// The fields are set in the callback because enabling already asks for a load at the index, here
// 5.
RewardedVideo& AddRewarded(AdsFixture& a, platform::GameObject* no_video = nullptr) {
    return a.f.Create("Watch").AddComponent<RewardedVideo>([no_video](RewardedVideo& r) {
        r.index = 5;
        r.NoVideo = no_video;
    });
}

// Requests that wait for the service's start report.
const std::vector<CallSite> kGated = {
    {"interstitial when a ShowAds is enabled",
     [](AdsFixture& a) {
         a.f.Create("Panel").AddComponent<ShowAds>([](ShowAds& s) { s.index = 3; });
     },
     Op::ShowInterstitial, 3},
    {"interstitial of ShowAds on demand",
     [](AdsFixture& a) {
         ShowAds& s = a.f.Create("Panel").AddComponent<ShowAds>([](ShowAds& s) { s.index = 3; });
         // Enabling has already asked for an interstitial; clearing it leaves just the on-demand
         // request, so the count is 1 and not 2.
         a.ads.ClearRequests();
         s.TestingAd();
     },
     Op::ShowInterstitial, 3},
    {"banner shown by showBanner",
     [](AdsFixture& a) {
         a.f.Create("Screen").AddComponent<showBanner>([](showBanner& b) {
             b.isBanner = true;
             b.Index = 2;
         });
     },
     Op::ShowBanner, 2},
    {"banner hidden by showBanner",
     [](AdsFixture& a) { a.f.Create("Screen").AddComponent<showBanner>(); }, Op::HideBanner, kNone},
    {"rewarded pre-load when a RewardedVideo is enabled", [](AdsFixture& a) { AddRewarded(a); },
     Op::LoadRewarded, 5},
    {"rewarded re-load after a delivered reward",
     [](AdsFixture& a) {
         AddRewarded(a);
         // Drops the pre-load made on enabling, so the count sees only the load that follows the
         // reward.
         a.ads.ClearRequests();
         a.ads.RaiseRewardedCompleted();
     },
     Op::LoadRewarded, 5},
    {"rewarded show of the watch button",
     [](AdsFixture& a) {
         // Without an available video the press makes no show request, even once the service has
         // reported.
         a.ads.SetRewardedAvailable(true);
         AddRewarded(a).showRewardedVideo();
     },
     Op::ShowRewarded, 5},
};

// Requests that need only the service object.
const std::vector<CallSite> kUngated = {
    {"icon ad of an IconAdSlot",
     [](AdsFixture& a) {
         a.f.Create("Slot").AddComponent<IconAdSlot>([](IconAdSlot& s) { s.sceneIndex = 6; });
     },
     Op::ShowIconAd, 6},
    {"native ad of a NativeAdSlot",
     [](AdsFixture& a) {
         a.f.Create("Slot").AddComponent<NativeAdSlot>([](NativeAdSlot& s) { s.sceneIndex = 6; });
     },
     Op::ShowNativeAd, 6},
    {"native hide of HideNative",
     [](AdsFixture& a) {
         a.f.Create("Screen").AddComponent<HideNative>([](HideNative& h) { h.Index = 6; });
     },
     Op::HideNativeAd, 6},
    {"availability asked by the watch button",
     [](AdsFixture& a) {
         a.ads.SetRewardedAvailable(true);
         AddRewarded(a).showRewardedVideo();
     },
     Op::RewardedAvailable, 5},
    {"completion subscription of RewardedVideo", [](AdsFixture& a) { AddRewarded(a); },
     Op::SubscribeRewardedCompleted, kNone},
};

TEST(AdGate, EachGatedRequestIsMadeOnlyOnceTheServiceHasReported) {
    for (const CallSite& site : kGated) {
        for (bool initialized : {false, true}) {
            SCOPED_TRACE(site.name + (initialized ? " (reported)" : " (not reported)"));
            // The fixture writes the static flag anew for each pass, so the value left by the pass
            // before has no effect.
            AdsFixture a(initialized);
            site.act(a);
            a.f.Step();
            EXPECT_EQ(a.ads.Count(site.op, site.placement), initialized ? 1 : 0);
        }
    }
}

TEST(AdGate, SlotsHidesAvailabilityAndSubscriptionsDoNotWaitForTheReport) {
    for (const CallSite& site : kUngated) {
        SCOPED_TRACE(site.name);
        AdsFixture a(false);
        site.act(a);
        a.f.Step();
        EXPECT_EQ(a.ads.Count(site.op, site.placement), 1);
    }
}

TEST(AdGate, ARequestBeforeTheReportIsDroppedNotQueued) {
    AdsFixture a(false);
    // Subscribes on creation, so the report raised below sets the flag. The ShowAds was enabled
    // while it was still clear.
    a.f.Create("Plugins").AddComponent<PluginsInitialization>();
    a.f.Create("Panel").AddComponent<ShowAds>([](ShowAds& s) { s.index = 3; });
    a.ads.RaiseInitialized();
    // Three steps would give a queued request time to appear.
    a.f.Step(3);
    EXPECT_TRUE(PluginsInitialization::isPluginInitialized);
    EXPECT_EQ(a.ads.Count(Op::ShowInterstitial), 0);
}

TEST(AdGate, AWatchPressBeforeTheReportLogsThePressAndShowsNothing) {
    AdsFixture a(false);
    a.ads.SetRewardedAvailable(true);
    platform::GameObject& no_video = a.f.Create("NoVideo");
    AddRewarded(a, &no_video).showRewardedVideo();
    // The press is logged once a video is known to be available, whatever the start flag says;
    // only the show request is held back.
    EXPECT_TRUE(a.Logged("Show Video Press"));
    EXPECT_EQ(a.ads.Count(Op::ShowRewarded), 0);
    EXPECT_FALSE(no_video.activeSelf()) << "a video was available";
}

}  // namespace
}  // namespace stunt::game
