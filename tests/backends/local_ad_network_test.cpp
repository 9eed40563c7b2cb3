/*
 * Runs the local ad network inside a test engine whose time moves only when a test steps it, and
 * checks which handlers are called and what ad state can be read. Requests have no effect until
 * the start has been reported; after that, loads and full-screen ads finish as time passes, so the
 * tests step to just before and just after each delay. The last tests need no engine: they turn
 * settings into a Config and look at the values and the log.
 */
#include "backends/local_ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::backends {
namespace {

using RewardedState = LocalAdNetwork::RewardedState;

// The network installed in a fresh engine, with short delays set the way a settings file would.
class AdNetwork : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests step around these delays: 1 second to start, 2 to load a video, 3 for an
        // interstitial and 5 for a rewarded video. Changing one means changing the steps too. They
        // are set before Install so that the network is built with them.
        platform::Settings& s = f.engine().settings();
        s.Set("ads.initialization.delay_seconds", "1");
        s.Set("ads.rewarded.load_delay_seconds", "2");
        s.Set("ads.interstitial.seconds", "3");
        s.Set("ads.rewarded.seconds", "5");
        // Placements 1 to 5 serve every kind by default; 6 is the one that serves banners alone.
        s.Set("ads.placement.6.kind", "banner");
        net = &LocalAdNetwork::Install(f.engine());
        net->SubscribeInitialized([this] { ++initialized; });
        net->SubscribeRewardedCompleted([this] { ++completed; });
    }
    // Brings the network past its 1 second start. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void Start() {
        net->Initialize(true);
        f.StepSeconds(1.1f);
        ASSERT_EQ(initialized, 1);
    }
    bool Logged(const std::string& line) { return f.engine().log().Contains(line); }

    // The handlers count into these through this, so they are declared before f and still exist
    // while the engine is being destroyed.
    int initialized = 0;
    int completed = 0;
    testing::EngineFixture f;
    LocalAdNetwork* net = nullptr;
};

TEST_F(AdNetwork, ReportsItsStartOnceAfterTheDelayOnALaterFrameEvenWhilePaused) {
    f.engine().time().SetTimeScale(0);  // real time drives the network
    net->Initialize(true);
    EXPECT_EQ(initialized, 0) << "never inside the call";
    // 0.9 seconds stays short of the 1 second delay, and 0.2 more makes 1.1. A second Initialize
    // must not produce a second report.
    f.StepSeconds(0.9f);
    EXPECT_EQ(initialized, 0);
    EXPECT_FALSE(net->initialized());
    f.StepSeconds(0.2f);
    EXPECT_EQ(initialized, 1);
    net->Initialize(true);
    f.StepSeconds(2);
    EXPECT_EQ(initialized, 1);
}

TEST_F(AdNetwork, ANetworkToldNeverToReportStaysSilentAndServesNothing) {
    // Ten seconds is far beyond the delay, so the silence comes from this switch. The load below
    // also gets more than its 2 seconds and still yields nothing.
    net->SetReportInitialization(false);
    net->Initialize(true);
    f.StepSeconds(10);
    EXPECT_EQ(initialized, 0);
    net->ShowBanner(1);
    net->LoadRewarded(2);
    f.StepSeconds(3);
    EXPECT_FALSE(net->bannerPlacement());
    EXPECT_FALSE(net->RewardedAvailable(2));
}

TEST_F(AdNetwork, RequestsBeforeTheStartAreDroppedNotQueued) {
    net->Initialize(true);
    // These requests fall between Initialize and the report. Once the service is ready they must
    // not turn up late.
    net->ShowBanner(1);
    net->ShowInterstitial(3);
    f.StepSeconds(1.1f);
    ASSERT_EQ(initialized, 1);
    EXPECT_FALSE(net->bannerPlacement());
    EXPECT_FALSE(net->fullScreenAd());
    EXPECT_TRUE(Logged("Ads: banner for placement 1 before the service is ready; ignored"));
}

TEST_F(AdNetwork, ARewardedVideoLoadsAfterTheDelayAndCompletesOnceWatchedToTheEnd) {
    Start();
    net->LoadRewarded(2);
    EXPECT_EQ(net->rewardedState(2), RewardedState::Loading);
    // Loading takes 2 seconds: still absent at 1.9, there at 2.1.
    f.StepSeconds(1.9f);
    EXPECT_FALSE(net->RewardedAvailable(2));
    f.StepSeconds(0.2f);
    EXPECT_TRUE(net->RewardedAvailable(2));
    EXPECT_FALSE(net->RewardedAvailable(5)) << "loaded per placement";

    f.engine().time().SetTimeScale(0);  // the game pauses under the video
    net->ShowRewarded(2);
    ASSERT_TRUE(net->fullScreenAd());
    EXPECT_EQ(net->fullScreenAd()->kind, AdKind::Rewarded);
    EXPECT_FALSE(net->RewardedAvailable(2)) << "the video is used up";
    // The video lasts 5 seconds: no completion at 4.9, one at 5.1, and no second one later.
    f.StepSeconds(4.9f);
    EXPECT_EQ(completed, 0);
    f.StepSeconds(0.2f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(net->fullScreenAd());
    f.StepSeconds(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(AdNetwork, AVideoClosedBeforeItsEndRaisesNoCompletion) {
    Start();
    net->LoadRewarded(2);
    f.StepSeconds(2.1f);
    net->ShowRewarded(2);
    f.StepSeconds(2);
    // The video is closed 2 seconds into its 5. The 6 seconds that follow pass its planned end,
    // where a leftover timer would have raised the completion.
    net->CloseFullScreenAd();
    EXPECT_FALSE(net->fullScreenAd());
    f.StepSeconds(6);
    EXPECT_EQ(completed, 0);
}

TEST_F(AdNetwork, NoFillLeavesNoVideoAndALaterLoadTriesAgain) {
    Start();
    // Rates of 0 and 1 take chance out of the test: no load is filled, then each one is.
    net->SetFillRate(0);
    net->LoadRewarded(2);
    f.StepSeconds(2.1f);
    EXPECT_EQ(net->rewardedState(2), RewardedState::NoFill);
    EXPECT_FALSE(net->RewardedAvailable(2));
    EXPECT_TRUE(Logged("Ads: no rewarded video for placement 2"));
    // Showing a placement that has no video must start nothing.
    net->ShowRewarded(2);
    EXPECT_FALSE(net->fullScreenAd());

    net->SetFillRate(1);
    net->LoadRewarded(2);
    f.StepSeconds(2.1f);
    EXPECT_TRUE(net->RewardedAvailable(2));
}

TEST_F(AdNetwork, AnUnsubscribedHandlerHearsNothing) {
    int other = 0;
    // The handler writes to a local variable, and its id is the only way the test has to remove
    // it.
    auto id = net->SubscribeRewardedCompleted([&other] { ++other; });
    Start();
    net->LoadRewarded(2);
    f.StepSeconds(2.1f);
    net->ShowRewarded(2);
    // The video is at 4 of 5 seconds when the handler is removed, and the next 2 seconds pass its
    // end. The fixture's own handler still has to be called.
    f.StepSeconds(4);
    net->UnsubscribeRewardedCompleted(id);  // while the video plays
    f.StepSeconds(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(other, 0);
}

TEST_F(AdNetwork, AnInterstitialPlaysForItsSecondsAndBlocksOtherFullScreenAds) {
    Start();
    net->LoadRewarded(2);
    f.StepSeconds(2.1f);
    net->ShowInterstitial(3);
    ASSERT_TRUE(net->fullScreenAd());
    EXPECT_EQ(net->fullScreenAd()->kind, AdKind::Interstitial);
    EXPECT_EQ(net->fullScreenAd()->placement, 3);
    // The loaded video is only unavailable while the interstitial plays, not lost: it is offered
    // again once the screen is free.
    EXPECT_FALSE(net->RewardedAvailable(2)) << "nothing else plays meanwhile";
    net->ShowInterstitial(4);
    EXPECT_EQ(net->fullScreenAd()->placement, 3);
    f.StepSeconds(3.1f);
    EXPECT_FALSE(net->fullScreenAd());
    EXPECT_TRUE(net->RewardedAvailable(2));
    EXPECT_EQ(completed, 0) << "interstitials pay nothing";
}

TEST_F(AdNetwork, RequestsOutsideAPlacementsKindsAreIgnored) {
    Start();
    // Placement 6 is known but serves another kind, while 42 does not exist; each has its own log
    // message.
    net->ShowInterstitial(6);
    net->ShowInterstitial(42);
    EXPECT_FALSE(net->fullScreenAd());
    EXPECT_TRUE(Logged("Ads: placement 6 serves no interstitial ads; interstitial ignored"));
    EXPECT_TRUE(Logged("Ads: interstitial for unknown placement 42; ignored"));
    net->ShowBanner(6);
    EXPECT_EQ(net->bannerPlacement(), 6);
}

TEST_F(AdNetwork, BannerNativeAndIconAdsAreStateForAFrontEnd) {
    Start();
    platform::GameObject& a = f.Create("AnchorA");
    platform::GameObject& b = f.Create("AnchorB");
    net->ShowBanner(2);
    EXPECT_EQ(net->bannerPlacement(), 2);
    EXPECT_EQ(net->bannerPosition(), BannerPosition::Bottom);
    net->HideBanner();
    EXPECT_FALSE(net->bannerPlacement());

    net->ShowNativeAd(a, 1);
    net->ShowNativeAd(b, 1);  // one per placement: it moves
    net->ShowNativeAd(a, 4);
    // Placement 1 counts once although it was shown on two anchors, and placement 4 is the second.
    ASSERT_EQ(net->NativeAds().size(), 2u);
    EXPECT_EQ(net->NativeAds()[0].anchor.get(), &b);
    net->HideNativeAd(1);
    net->HideNativeAd(1);  // harmless when none is shown
    ASSERT_EQ(net->NativeAds().size(), 1u);
    EXPECT_EQ(net->NativeAds()[0].placement, 4);

    // Icon ads are told apart by anchor and placement together: the repeated pair adds nothing and
    // the other anchor adds one, so two remain. Native ads are told apart by placement alone.
    net->ShowIconAd(a, 3);
    net->ShowIconAd(a, 3);
    net->ShowIconAd(b, 3);
    EXPECT_EQ(net->IconAds().size(), 2u);
    net->RemoveIconAd(a, 3);
    net->RemoveIconAd(a, 3);
    ASSERT_EQ(net->IconAds().size(), 1u);
    EXPECT_EQ(net->IconAds()[0].anchor.get(), &b);

    // Ads go with their anchors.
    f.engine().Destroy(a);
    f.engine().Destroy(b);
    f.Step();
    EXPECT_TRUE(net->NativeAds().empty());
    EXPECT_TRUE(net->IconAds().empty());
}

TEST_F(AdNetwork, RefusedConsentServesNonPersonalisedAdsAndTheAnswerIsNotLogged) {
    net->Initialize(false);
    EXPECT_TRUE(net->nonPersonalized());
    std::vector<std::string> refused;
    // Read before any step, so the comparison covers what Initialize itself logs and not later
    // reports.
    for (const auto& line : f.engine().log().TakeLines())
        refused.push_back(line.text);

    testing::EngineFixture other;
    LocalAdNetwork& agreed = LocalAdNetwork::Install(other.engine());
    // Lines from setting up the second engine are dropped, leaving those of Initialize.
    other.engine().log().Clear();
    agreed.Initialize(true);
    EXPECT_FALSE(agreed.nonPersonalized());
    std::vector<std::string> given;
    for (const auto& line : other.engine().log().TakeLines())
        given.push_back(line.text);
    EXPECT_EQ(refused, given) << "the log must not tell the two answers apart";
}

TEST_F(AdNetwork, AReplacedNetworkDeliversNothingAndIsNoLongerDriven) {
    // With no delay, a single step is enough to queue the report without delivering it. The
    // network is replaced in that gap, and three more frames must not deliver it.
    net->SetInitializationDelay(0);
    net->Initialize(true);
    f.Step();  // the report is on the queue now
    f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
    // Cleared because the engine no longer uses this network and nothing below may call it.
    net = nullptr;
    f.Step(3);
    EXPECT_EQ(initialized, 0);
}

TEST(AdNetworkSettings, DefaultsFillOnlyMissingKeysAndServePlacementsOneToFive) {
    platform::Settings settings;
    // A value that is already present must survive the filling in of defaults.
    settings.Set("ads.rate_us_url", "https://store.example.com/rate");
    LocalAdNetwork::AddDefaultSettings(settings);
    EXPECT_EQ(settings.GetString("ads.rate_us_url"), "https://store.example.com/rate");

    platform::Log log;
    log.SetSink({});
    // Reading empty settings shows that ReadConfig supplies the defaults by itself.
    LocalAdNetwork::Config c = LocalAdNetwork::ReadConfig(platform::Settings{}, log);
    for (int placement = 1; placement <= 5; ++placement) {
        SCOPED_TRACE(placement);
        ASSERT_TRUE(c.placements.count(placement));
        // 0x1f has five bits set, one for each kind of ad.
        EXPECT_EQ(c.placements[placement], 0x1f) << "every kind";
    }
    EXPECT_TRUE(c.more_apps_url.starts_with("https://"));
    EXPECT_TRUE(c.rate_us_url.starts_with("https://"));
    EXPECT_GT(c.initialization_delay, 0);
    EXPECT_TRUE(c.report_initialization);
    EXPECT_TRUE(log.Lines().empty()) << "the built-in defaults are well formed";
}

TEST(AdNetworkSettings, MalformedValuesAreLoggedAndFallBackToTheDefaults) {
    struct Case {
        std::string key;
        std::string value;
    };
    // Each case spoils one key. Among them are a number outside the range, one that parses but is
    // not finite, a negative delay, plain words, and web addresses with a space, a line break or
    // too great a length.
    const Case cases[] = {
        {"ads.fill_rate", "2"},
        {"ads.fill_rate", "nan"},
        {"ads.initialization.delay_seconds", "-1"},
        {"ads.rewarded.seconds", "soon"},
        {"ads.initialization.report", "yes"},
        {"ads.banner.position", "left"},
        {"ads.more_apps_url", "javascript:alert(1)"},
        {"ads.rate_us_url", "https://store.example.com/a b"},
        {"ads.rate_us_url", "https://store.example.com/\n--flag"},
        {"ads.rate_us_url", "https://" + std::string(3000, 'a')},
    };
    platform::Log log;
    log.SetSink({});
    // The expected values come from empty settings, so this test does not depend on what the
    // defaults are.
    const LocalAdNetwork::Config defaults = LocalAdNetwork::ReadConfig({}, log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value);
        platform::Settings settings;
        settings.Set(c.key, c.value);
        // Clearing the log here makes the count below cover this case alone.
        log.Clear();
        LocalAdNetwork::Config read = LocalAdNetwork::ReadConfig(settings, log);
        // All these fields are compared in each case, so a bad value must neither get through nor
        // disturb another setting.
        EXPECT_EQ(read.fill_rate, defaults.fill_rate);
        EXPECT_EQ(read.initialization_delay, defaults.initialization_delay);
        EXPECT_EQ(read.rewarded_seconds, defaults.rewarded_seconds);
        EXPECT_EQ(read.report_initialization, defaults.report_initialization);
        EXPECT_EQ(read.banner_position, defaults.banner_position);
        EXPECT_EQ(read.more_apps_url, defaults.more_apps_url);
        EXPECT_EQ(read.rate_us_url, defaults.rate_us_url);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Lines()[0].text.starts_with("Ads: setting " + c.key + " = \""));
        EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    }
}

TEST(AdNetworkSettings, PlacementsAreReadFromTheirKindLists) {
    platform::Settings settings;
    // Blanks around a name are ignored, and an unknown name is dropped without losing the valid
    // ones beside it.
    settings.Set("ads.placement.3.kind", " interstitial , icon,bogus");
    settings.Set("ads.placement.12.kind", "rewarded");
    // A placement must be a number within range, so x, 1000 and -1 are rejected.
    settings.Set("ads.placement.x.kind", "banner");
    settings.Set("ads.placement.1000.kind", "banner");
    settings.Set("ads.placement.-1.kind", "banner");
    platform::Log log;
    log.SetSink({});
    LocalAdNetwork::Config c = LocalAdNetwork::ReadConfig(settings, log);
    // The list replaces the default for placement 3 instead of adding to it, leaving two kinds of
    // the five.
    EXPECT_EQ(c.placements[3], std::uint8_t(AdKind::Interstitial) | std::uint8_t(AdKind::Icon));
    EXPECT_EQ(c.placements[12], std::uint8_t(AdKind::Rewarded));
    EXPECT_EQ(c.placements.size(), 7u) << "0 to 5 and 12";
    EXPECT_TRUE(
        log.Contains("Ads: setting ads.placement.3.kind names an unknown ad kind "
                     "\"bogus\"; ignored"));
    // One line for the unknown kind and one for each of the three rejected placements.
    EXPECT_EQ(log.Lines().size(), 4u);
}

}  // namespace
}  // namespace stunt::backends
