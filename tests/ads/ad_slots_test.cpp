/*
 * Follows icon and native slots through enabling, forced removal, disabling and enabling again, by
 * reading what the recording ad service was asked for. Both slot types go through one templated
 * check that takes their operations and log line as data. The ad fixtures start with the flag
 * clear, because these requests do not wait for the start report. The last test runs on an engine
 * that has no ad service.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/hide_native.h"
#include "ads/icon_ad_slot.h"
#include "ads/native_ad_slot.h"
#include "ads_fixture.h"

namespace stunt::game {
namespace {

struct SlotOps {
    Op show;
    Op remove;
    std::string line;
};

// Enabling shows the ad at the slot's own object; ForceDisable removes it and leaves the slot
// enabled; the later disable repeats the removal.
template <class Slot>
void CheckSlot(const SlotOps& ops) {
    AdsFixture a(false);
    platform::GameObject& anchor = a.f.Create("Placeholder");
    Slot& slot = anchor.AddComponent<Slot>([](Slot& s) { s.sceneIndex = 4; });
    // An assertion, because the lines below index the first request and need it to exist.
    ASSERT_EQ(a.ads.Requests().size(), 1u);
    EXPECT_EQ(a.ads.Requests()[0].op, ops.show);
    EXPECT_EQ(a.ads.Requests()[0].placement, 4);
    EXPECT_EQ(a.ads.Requests()[0].anchor, "Placeholder");

    slot.ForceDisable();
    EXPECT_EQ(a.ads.Count(ops.remove, 4), 1);
    EXPECT_TRUE(a.Logged(ops.line));
    EXPECT_TRUE(slot.isActiveAndEnabled());

    anchor.SetActive(false);
    // One removal from ForceDisable plus one from this disable.
    EXPECT_EQ(a.ads.Count(ops.remove, 4), 2);
    EXPECT_EQ(a.ads.Requests().back().op, ops.remove);
    anchor.SetActive(true);
    EXPECT_EQ(a.ads.Count(ops.show, 4), 2);
}

TEST(AdSlots, IconSlotForceDisableIsRepeatedByALaterDisable) {
    CheckSlot<IconAdSlot>({Op::ShowIconAd, Op::RemoveIconAd, "Disable Ad Icon 4"});
}

TEST(AdSlots, NativeSlotForceDisableIsRepeatedByALaterDisable) {
    CheckSlot<NativeAdSlot>({Op::ShowNativeAd, Op::HideNativeAd, "Disable Native Ad 4"});
}

TEST(AdSlots, HideNativeHidesItsPlacementWhenShown) {
    AdsFixture a(false);
    platform::GameObject& screen = a.f.Create("Screen");
    screen.AddComponent<HideNative>([](HideNative& h) { h.Index = 5; });
    screen.SetActive(false);
    screen.SetActive(true);
    // One hide from adding the component and one from showing it again; the disable in between
    // adds none.
    EXPECT_EQ(a.ads.Count(Op::HideNativeAd, 5), 2);
}

TEST(AdSlots, WithoutAServiceSlotsDoNothing) {
    testing::EngineFixture f;
    platform::GameObject& anchor = f.Create("Placeholder");
    IconAdSlot& icon = anchor.AddComponent<IconAdSlot>();
    NativeAdSlot& native = anchor.AddComponent<NativeAdSlot>();
    anchor.AddComponent<HideNative>();
    // The direct calls here and the disable below both reach the removal with no service to ask.
    icon.ForceDisable();
    native.ForceDisable();
    anchor.SetActive(false);
    EXPECT_FALSE(f.engine().log().Contains("Disable Ad Icon 0"));
    EXPECT_FALSE(f.engine().log().Contains("Disable Native Ad 0"));
}

}  // namespace
}  // namespace stunt::game
