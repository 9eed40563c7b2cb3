/*
 * Checks what a screen asks of the ad service when it opens: a banner at its index, or the hiding
 * of the one before. A screen can also ask for a delayed sweep that forces off the active ad
 * slots. The sweep is read from the log, where each slot writes a line when forced off.
 */
#include "ads/show_banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/icon_ad_slot.h"
#include "ads/native_ad_slot.h"
#include "ads_fixture.h"

namespace stunt::game {
namespace {

// Keeps the order of the log, so that a test can also check which slots were swept first.
std::vector<std::string> SweepLines(platform::Log& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        if (line.text.starts_with("Disable ")) lines.push_back(line.text);
    }
    return lines;
}

TEST(ShowBanner, TheSweepWaitsHalfASecondOfGameTimeSoAPausedGameHoldsIt) {
    AdsFixture a;
    // A native slot created first, to show that icons are swept before natives.
    a.f.Create("Native").AddComponent<NativeAdSlot>([](NativeAdSlot& s) { s.sceneIndex = 8; });
    a.f.Create("Icon").AddComponent<IconAdSlot>([](IconAdSlot& s) { s.sceneIndex = 7; });
    platform::GameObject& hidden = a.f.Create("HiddenIcon");
    hidden.AddComponent<IconAdSlot>([](IconAdSlot& s) { s.sceneIndex = 9; });
    // This disable makes the single removal counted for placement 9 at the end.
    hidden.SetActive(false);

    a.f.Create("HUD").AddComponent<showBanner>([](showBanner& b) {
        b.isBanner = true;
        b.Index = 2;
        b.CheckCrossPromotionOnGamePlay = true;
    });
    EXPECT_EQ(a.ads.Count(Op::ShowBanner, 2), 1);
    a.f.engine().time().SetTimeScale(0);  // paused at once
    // Six times the delay passes, but at time scale 0 no game time goes by.
    a.f.StepSeconds(3);
    EXPECT_TRUE(SweepLines(a.f.engine().log()).empty());

    a.f.engine().time().SetTimeScale(1);
    a.f.StepSeconds(0.4f);
    EXPECT_TRUE(SweepLines(a.f.engine().log()).empty());
    // 0.4 s of game time was short of the half second; 0.6 s in all is past it.
    a.f.StepSeconds(0.2f);
    EXPECT_EQ(SweepLines(a.f.engine().log()),
              (std::vector<std::string>{"Disable Ad Icon 7", "Disable Native Ad 8"}));
    EXPECT_EQ(a.ads.Count(Op::RemoveIconAd, 9), 1) << "only its disable, not the sweep";
}

TEST(ShowBanner, AScreenWithoutBannerRemovesTheOneLeftByThePreviousScreen) {
    AdsFixture a;
    a.f.Create("Menu").AddComponent<showBanner>([](showBanner& b) {
        b.isBanner = true;
        b.Index = 1;
    });
    a.f.Create("Selection").AddComponent<showBanner>();
    EXPECT_EQ(a.ads.Count(Op::ShowBanner, 1), 1);
    // Only the second screen asks for a hide, as it leaves isBanner unset.
    EXPECT_EQ(a.ads.Count(Op::HideBanner), 1);
    a.f.StepSeconds(1);
    EXPECT_TRUE(SweepLines(a.f.engine().log()).empty()) << "no sweep unless asked";
}

}  // namespace
}  // namespace stunt::game
