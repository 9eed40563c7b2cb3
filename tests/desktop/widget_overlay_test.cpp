/*
 * Checks what is laid over the game, namely ads, the daily reward window, social screens and the
 * saving notice. State lives in services that the fixtures install in the engine, so the tests
 * drive a service, press at rectangles the overlay itself reports, and read the service again.
 * Press returns true when an overlay takes the press and false when it goes on to what lies below.
 * Time is a plain variable for the ads and a fixed moment for the calendar, so nothing waits on a
 * real clock.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/local_ad_network.h"
#include "backends/local_daily_reward_calendar.h"
#include "backends/local_social.h"
#include "backends/sqlite_preference_store.h"
#include "desktop/ad_overlay.h"
#include "desktop/service_windows.h"
#include "desktop/texture_cache.h"
#include "desktop/widget_draw.h"
#include "desktop/widget_layer.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

namespace stunt::desktop {
namespace {

using backends::LocalAdNetwork;
using platform::Rect;

// Rectangles are a centre and a size, so each edge is the centre plus or minus half the size.
// Touching edges count as inside.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x - inner.width / 2 >= outer.x - outer.width / 2 &&
           inner.x + inner.width / 2 <= outer.x + outer.width / 2 &&
           inner.y - inner.height / 2 >= outer.y - outer.height / 2 &&
           inner.y + inner.height / 2 <= outer.y + outer.height / 2;
}

// ------------------------------------------------------------------------------------ ads

class AdOverlayTest : public ::testing::Test, public testing::EngineFixture {
  protected:
    AdOverlayTest() {
        LocalAdNetwork::Config config;
        config.interstitial_seconds = 3;
        config.rewarded_seconds = 5;
        config.placements[1] = 0xff;
        // The engine owns the network, and the raw pointer only watches it. The network's clock is
        // a lambda that reads now, so tests pass time by changing that variable and calling Tick.
        network = &engine().Set<platform::Ads>(std::make_unique<LocalAdNetwork>(
            config, engine().mainThread(), engine().log(), [this] { return now; }));
        network->Initialize(true);
        network->Tick();
        network->SubscribeRewardedCompleted([this] { ++rewards; });
    }
    void PlayRewarded() {
        network->LoadRewarded(1);
        network->Tick();
        // A failed ASSERT returns from this helper only; the calling test would go on with no ad
        // on screen.
        ASSERT_TRUE(network->RewardedAvailable(1));
        network->ShowRewarded(1);
    }

    double now = 100;
    int rewards = 0;
    LocalAdNetwork* network = nullptr;
};

TEST_F(AdOverlayTest, TheCountdownShowsWholeSecondsLeft) {
    PlayRewarded();
    const auto ad = *network->fullScreenAd();
    struct Case {
        double at;
        int left;
    };
    // The ad starts at 100 and runs 5 seconds. What is left is rounded up, so 4.8 reads 5 and the
    // last 0.01 still reads 1; the end itself reads 0, and later times stay there.
    for (const Case c : {Case{100, 5}, Case{100.2, 5}, Case{104.0, 1}, Case{104.99, 1},
                         Case{105, 0}, Case{200, 0}}) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(AdOverlay::SecondsLeft(ad, c.at), c.left);
    }
    EXPECT_EQ(AdOverlay::CountdownText(ad, 101.5), "Reward in 4 s - closing now gives no reward");
    EXPECT_EQ(AdOverlay::CountdownText(ad, 105), "Reward earned");
}

TEST_F(AdOverlayTest, AFullScreenAdTakesEveryPressAndClosesOnItsControlWithoutReward) {
    PlayRewarded();
    const Rect close = AdOverlay::CloseRect();
    EXPECT_TRUE(AdOverlay::Press(*network, 960, 540));  // over a widget: the ad takes it
    EXPECT_TRUE(network->fullScreenAd());
    EXPECT_TRUE(AdOverlay::Press(*network, close.x, close.y));
    EXPECT_FALSE(network->fullScreenAd());
    // Goes well past the ad's 5 seconds, and the steps leave time for a reward to be delivered, so
    // a count of 0 means the closed ad earned none.
    now += 10;
    network->Tick();
    Step(2);
    EXPECT_EQ(rewards, 0);                               // closed early
    EXPECT_FALSE(AdOverlay::Press(*network, 960, 540));  // gone: presses reach the widgets
}

TEST_F(AdOverlayTest, AVideoWatchedToItsEndPaysAndEscapeClosesInterstitials) {
    PlayRewarded();
    // Exactly the length of the rewarded ad: reaching the end is enough, and the reward is paid
    // once.
    now += 5;
    network->Tick();
    Step(2);
    EXPECT_EQ(rewards, 1);
    network->ShowInterstitial(1);
    EXPECT_TRUE(AdOverlay::CloseFullScreen(engine()));
    EXPECT_FALSE(network->fullScreenAd());
    // With no ad up the answer is false, which tells the caller that nothing was closed.
    EXPECT_FALSE(AdOverlay::CloseFullScreen(engine()));
    EXPECT_EQ(AdOverlay::NetworkOf(engine()), network);
}

TEST_F(AdOverlayTest, BannersNativeAndIconAdsLieOverTheirPlaces) {
    EXPECT_TRUE(AdOverlay::PlacedAds(*network).empty());
    network->ShowBanner(1);
    platform::GameObject& slot = Create("NativeAdSlot");
    slot.AddComponent<platform::Image>([](platform::Image& i) { i.rect = {960, 700, 600, 200}; });
    network->ShowNativeAd(slot, 1);
    platform::GameObject& bare = Create("IconAdSlot");  // no widget: the icon goes to its corner
    network->ShowIconAd(bare, 1);
    // Listed as banner, native, icon. The native ad takes the rectangle of the widget on its slot,
    // while the icon's slot has none and gets the first fallback place.
    const std::vector<Rect> placed = AdOverlay::PlacedAds(*network);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0], AdOverlay::BannerRect(network->bannerPosition()));
    EXPECT_EQ(placed[1], (Rect{960, 700, 600, 200}));
    EXPECT_EQ(placed[2], AdOverlay::IconFallback(0));
    EXPECT_TRUE(AdOverlay::Press(*network, 960, 700));
    EXPECT_TRUE(AdOverlay::Press(*network, placed[2].x, placed[2].y));
    EXPECT_FALSE(AdOverlay::Press(*network, 1700, 300));
    EXPECT_EQ(AdOverlay::BannerRect(backends::BannerPosition::Top).y, 45);

    engine().Destroy(slot);
    Step();
    EXPECT_EQ(AdOverlay::PlacedAds(*network).size(), 2u);  // the ad went with its anchor
}

TEST_F(AdOverlayTest, TheWidgetLayerGivesPressesToTheAdsFirst) {
    TextureCache textures;
    WidgetLayer layer(textures);
    // At this size one layout unit is one pixel, so layout positions serve as mouse positions
    // below.
    const Viewport viewport = Viewport::Fit(1920, 1080);
    // HandleEvent is not given an engine, so this call has to come first for the layer to find the
    // ads.
    layer.BeforeFrame(engine(), viewport);
    auto press = [&](float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        return layer.HandleEvent(e, viewport);
    };
    network->ShowInterstitial(1);
    const Rect close = AdOverlay::CloseRect();
    EXPECT_TRUE(press(close.x, close.y));
    EXPECT_FALSE(network->fullScreenAd());
    EXPECT_FALSE(press(960, 540));  // nothing drawn there
    network->ShowBanner(1);
    const Rect banner = AdOverlay::BannerRect(network->bannerPosition());
    EXPECT_TRUE(press(banner.x, banner.y));
}

// --------------------------------------------------------------------------- service windows

class ServiceWindowsTest : public ::testing::Test, public testing::EngineFixture {
  protected:
    ServiceWindowsTest() {
        std::vector<platform::DailyRewardEntry> rewards{{500, "cash"}, {0, "bus"}, {1500, ""}};
        calendar = &engine().Set<platform::DailyRewardCalendar>(
            std::make_unique<backends::LocalDailyRewardCalendar>(
                rewards, [this]() -> platform::PreferenceStore& { return engine().preferences(); },
                [] { return platform::LocalDateTime{2026, 12, 23, 9, 0, 0, 3}; }, engine().log()));
        // Days count from 1 here, while DayClaimed takes an index from 0.
        calendar->SetClaimHandler([this](int day, int amount) {
            claims.emplace_back(day, amount);
            return true;
        });
        calendar->SetWindowHandler([this](bool active) { window.push_back(active); });
    }
    backends::LocalSocial& InstallSocial() {
        backends::LocalSocial::Settings settings;
        settings.data_directory = dir.path();
        auto social = std::make_unique<backends::LocalSocial>(settings, engine().mainThread(),
                                                              engine().log());
        // Taken before the move. The engine then owns the object, which stays at the same address,
        // so the reference holds for as long as the engine keeps it.
        backends::LocalSocial& ref = *social;
        engine().SetSocial(std::move(social));
        return ref;
    }

    testing::ScratchDir dir{"service_windows"};
    platform::DailyRewardCalendar* calendar = nullptr;
    std::vector<std::pair<int, int>> claims;
    std::vector<bool> window;
};

TEST_F(ServiceWindowsTest, TheDailyWindowClaimsOnceAndCloses) {
    EXPECT_FALSE(ServiceWindows::Press(engine(), 960, 840));  // closed: presses go on
    calendar->ShowAtStartup();
    ASSERT_TRUE(ServiceWindows::Open(engine()));
    EXPECT_TRUE(ServiceWindows::Press(engine(), 300, 500));  // anywhere: the window takes it
    EXPECT_TRUE(claims.empty());
    const Rect claim = ServiceWindows::ClaimRect();
    EXPECT_FALSE(ServiceWindows::DayClaimed(0, *calendar));
    // Claims day 1 for 500. The later press on the same control is still taken, but no second
    // claim reaches the handler.
    EXPECT_TRUE(ServiceWindows::Press(engine(), claim.x, claim.y));
    EXPECT_TRUE(ServiceWindows::DayClaimed(0, *calendar));
    EXPECT_FALSE(ServiceWindows::DayClaimed(1, *calendar));          // tomorrow's
    EXPECT_TRUE(ServiceWindows::Press(engine(), claim.x, claim.y));  // claimed already
    EXPECT_EQ(claims, (std::vector<std::pair<int, int>>{{1, 500}}));
    EXPECT_TRUE(ServiceWindows::Open(engine()));  // the player closes it when done
    const Rect close = ServiceWindows::CloseRect();
    EXPECT_TRUE(ServiceWindows::Press(engine(), close.x, close.y));
    EXPECT_FALSE(calendar->WindowActive());
    EXPECT_EQ(window, (std::vector<bool>{true, false}));
}

TEST_F(ServiceWindowsTest, SocialScreensLieOverTheDailyWindowAndCloseFirst) {
    backends::LocalSocial& social = InstallSocial();
    social.ReportScore(300, "levels", [](bool) {});
    social.ReportProgress("first_jump", 50, [](bool) {});
    Step(2);
    calendar->ShowAtStartup();
    social.ShowLeaderboardUI();
    EXPECT_EQ(ServiceWindows::SocialLines(social),
              (std::vector<std::string>{"levels: best 300 (1 scores)"}));
    const Rect claim = ServiceWindows::ClaimRect();
    // The social screen lies on top, so it takes the press and no claim is made. CloseTop then
    // removes one layer per call, social first, and returns false once nothing is open.
    EXPECT_TRUE(ServiceWindows::Press(engine(), claim.x, claim.y));  // the social screen's
    EXPECT_TRUE(claims.empty());
    EXPECT_TRUE(ServiceWindows::CloseTop(engine()));
    EXPECT_EQ(social.ScreenShown(), backends::LocalSocial::Screen::None);
    EXPECT_TRUE(calendar->WindowActive());
    EXPECT_TRUE(ServiceWindows::CloseTop(engine()));
    EXPECT_FALSE(calendar->WindowActive());
    EXPECT_FALSE(ServiceWindows::CloseTop(engine()));

    social.ShowAchievementsUI();
    EXPECT_EQ(ServiceWindows::SocialLines(social), (std::vector<std::string>{"first_jump: 50%"}));
    // Signing out replaces the progress lines with a single message.
    social.SetSignedIn(false);
    EXPECT_EQ(ServiceWindows::SocialLines(social), (std::vector<std::string>{"Not signed in"}));
}

TEST(ServiceWindowLayout, RewardCellsFitTheWindowSideBySide) {
    for (std::size_t count : {1u, 3u, 8u, 12u}) {
        SCOPED_TRACE(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Rect cell = ServiceWindows::DayCell(i, count);
            EXPECT_TRUE(Inside(cell, ServiceWindows::WindowRect()));
            if (i > 0) {
                const Rect left = ServiceWindows::DayCell(i - 1, count);
                // The right edge of one cell may touch the left edge of the next but not pass it.
                EXPECT_LE(left.x + left.width / 2, cell.x - cell.width / 2);
            }
        }
    }
    EXPECT_TRUE(Inside(ServiceWindows::ClaimRect(), ServiceWindows::WindowRect()));
    EXPECT_TRUE(Inside(ServiceWindows::CloseRect(), ServiceWindows::WindowRect()));
    // Captions count from 1 where the index counts from 0. An amount of 0 adds no second line, and
    // a vehicle reward shows its own text in place of its amount of 1.
    EXPECT_EQ(ServiceWindows::DayCaption(0, {500, "cash"}), "Day 1\n500$");
    EXPECT_EQ(ServiceWindows::DayCaption(1, {0, "bus"}), "Day 2");
    EXPECT_EQ(ServiceWindows::DayCaption(3, {1, "reward_vehicle"}), "Day 4\nNew vehicle");
}

TEST_F(ServiceWindowsTest, ANoticeShowsWhileProgressCannotBeSaved) {
    EXPECT_EQ(ServiceWindows::SavingNotice(engine()), "");  // the harness's store
    const auto path = dir.path() / "preferences.db";
    engine().SetPreferences(
        std::make_unique<backends::SqlitePreferenceStore>(path, engine().log()));
    EXPECT_EQ(ServiceWindows::SavingNotice(engine()), "");
    // Made while the first still holds the profile, as a second game would be: it never saves.
    auto second = std::make_unique<backends::SqlitePreferenceStore>(path, engine().log());
    // Checked before the move, which leaves second empty. The notice shows even though the first
    // store is replaced, because the refusal was settled when the second was made.
    ASSERT_TRUE(second->WritingRefused());
    engine().SetPreferences(std::move(second));
    EXPECT_EQ(ServiceWindows::SavingNotice(engine()), "Progress cannot be saved");
}

}  // namespace
}  // namespace stunt::desktop
