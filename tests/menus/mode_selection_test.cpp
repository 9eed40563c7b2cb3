/*
 * Tests the mode-selection screen: which mode it highlights, which it locks, and where its buttons
 * lead. Each test makes its own ModeScreen, which holds an engine with the scene at its place in
 * the build order. Values are stored after the ModeScreen exists and before Open, since Open loads
 * the scene, builds the buttons and steps a frame for start-up. Pressing and leaving need another
 * step before the new scene is active.
 */
#include "menus/mode_selection.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/data_storage.h"
#include "menus/scene_order.h"
#include "support/ads_double.h"
#include "support/build_order.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::GameObject;
using platform::Scene;
using Op = testing::AdsDouble::Op;

// The mode-selection scene in its place of the build order, with both mode buttons wired.
struct ModeScreen {
    // With with_ads false no ad service is installed and the ads pointer stays null, so such a
    // test must not read it.
    explicit ModeScreen(bool with_ads = true) {
        if (with_ads) ads = &f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
        // The builder captures this object's address, so a ModeScreen must stay where it was
        // created and is neither copied nor moved.
        f.engine().SetBuildList(
            testing::BuildOrder({{SceneOrder::kModeSelection, [this](Scene& s) { Build(s); }}}));
    }
    void Build(Scene& s) {
        GameObject& canvas = s.CreateObject("Canvas");
        ModeSelection& m = s.CreateObject("Script").AddComponent<ModeSelection>();
        // The lists are filled after the component was added and are complete by the step in Open,
        // where start-up reads them.
        for (int i = 0; i < 2; ++i) {
            auto& button =
                canvas.CreateChild("Mode" + std::to_string(i)).AddComponent<platform::Button>();
            // Holds the screen by reference; that works because button and screen belong to the
            // same scene.
            button.onClick.AddListener([&m, i] { m.ButtonControl(i); });
            m.ModeButtons.emplace_back(button);
            m.Glow.emplace_back(
                button.gameObject().CreateChild("Glow").AddComponent<platform::Image>());
        }
        m.StairsLock = canvas.CreateChild("StairsLock");
        m.LockDialuge = canvas.CreateChild("LockDialuge");
        // Set again at each build, so it refers to the screen of the latest Open; before the first
        // one it is empty.
        screen = m;
    }
    void Open() {
        f.engine().LoadSceneImmediately(SceneOrder::kModeSelection);
        f.Step();
    }
    bool Glows(std::size_t i) { return screen->Glow[i]->gameObject().activeSelf(); }
    bool Usable(std::size_t i) { return screen->ModeButtons[i]->interactable; }
    const std::string& scene() { return f.engine().activeScene().name(); }

    testing::EngineFixture f;
    testing::AdsDouble* ads = nullptr;
    platform::Ref<ModeSelection> screen;
};

TEST(ModeSelection, FreshInstallHighlightsModeZeroAndLocksModeOne) {
    ModeScreen m;
    m.Open();
    EXPECT_TRUE(m.Glows(0));
    EXPECT_FALSE(m.Glows(1));
    // Both buttons are off, for different reasons: mode 0 because it is already chosen, mode 1
    // because it is not yet available.
    EXPECT_FALSE(m.Usable(0)) << "the chosen mode";
    EXPECT_FALSE(m.Usable(1)) << "locked";
    EXPECT_TRUE(m.screen->StairsLock->activeSelf());
    EXPECT_FALSE(m.screen->LockDialuge->activeSelf());
    EXPECT_TRUE(m.f.engine().preferences().HasKey("CurrentMode")) << "the choice is stored";
    for (int placement : {1, 4, 5})
        EXPECT_EQ(m.ads->Count(Op::HideNativeAd, placement), 1) << placement;
    // The three hides checked above are all that start-up asks of the ad service; this screen
    // loads and shows no ads.
    EXPECT_EQ(m.ads->Requests().size(), 3u);
}

TEST(ModeSelection, OpenModeOneStoredAsTheChoiceIsHighlightedWithoutTheLock) {
    ModeScreen m;
    // Availability and choice are separate values: this one removes the lock, the next makes mode
    // 1 the highlighted one.
    DataStorage::Mode2Availability(1);
    DataStorage::CurrentMode(1);
    m.Open();
    EXPECT_FALSE(m.Glows(0));
    EXPECT_TRUE(m.Glows(1));
    EXPECT_TRUE(m.Usable(0));
    EXPECT_FALSE(m.Usable(1));
    EXPECT_FALSE(m.screen->StairsLock->activeSelf());
}

TEST(ModeSelection, PressingAModeStoresItSendsBothEventsAndMovesOn) {
    struct Case {
        int mode;
        const char* word;
    } cases[] = {{0, "StntMode"}, {1, "DragMode"}};
    for (const Case& c : cases) {
        // A new screen for each case starts with no recorded events, so the full list can be
        // compared.
        ModeScreen m;
        DataStorage::Mode2Availability(1);
        // Stores the other mode, 1 for case 0 and 0 for case 1, because the chosen mode's button
        // cannot be pressed.
        DataStorage::CurrentMode(1 - c.mode);
        m.Open();
        EXPECT_TRUE(m.screen->ModeButtons[static_cast<std::size_t>(c.mode)]->Press());
        EXPECT_EQ(DataStorage::CurrentMode(), c.mode);
        // Two events per press, in this order, both carrying the word of the pressed mode.
        EXPECT_EQ(m.f.analytics().Events(),
                  (std::vector<std::string>{std::string("ModeS_") + c.word + "_Next_Btn",
                                            std::string("Qix_sends") + c.word + "_Next_Btn"}));
        m.f.Step();
        EXPECT_EQ(m.scene(), "EnvSelection") << c.word;
    }
}

TEST(ModeSelection, BackReturnsToTheMainMenu) {
    ModeScreen m;
    m.Open();
    m.screen->BackButton();
    m.f.Step();
    EXPECT_EQ(m.scene(), "MainMenu");
    // Going back is not a choice of mode, so nothing is reported.
    EXPECT_TRUE(m.f.analytics().Events().empty());
}

TEST(ModeSelection, LockNoticeFollowsTheLockControls) {
    ModeScreen m;
    m.Open();
    m.screen->LockButton(true);
    EXPECT_TRUE(m.screen->LockDialuge->activeSelf());
    m.screen->LockButton(false);
    EXPECT_FALSE(m.screen->LockDialuge->activeSelf());
}

TEST(ModeSelection, AStoredModeOutsideTheButtonsHighlightsNothingAndStartsWithoutAnAdService) {
    ModeScreen m(false);
    // Written past DataStorage to get a number with no button. Mode 0 stays usable because it is
    // not the chosen one, and start-up must not replace the 7.
    m.f.engine().preferences().SetInt("CurrentMode", 7);  // a damaged store
    m.Open();
    EXPECT_FALSE(m.Glows(0));
    EXPECT_FALSE(m.Glows(1));
    EXPECT_TRUE(m.Usable(0));
    EXPECT_EQ(DataStorage::CurrentMode(), 7);
}

TEST(ModeSelection, RewardAddsCashAndStopsAtTheLimit) {
    ModeScreen m;
    m.Open();
    DataStorage::Cash(500);
    m.screen->AddRewardCash();
    EXPECT_EQ(DataStorage::Cash(), 1500);
    // The reward is 1000 and just 10 is left below the limit, so the sum must stop at the largest
    // value instead of wrapping to a negative one.
    DataStorage::Cash(std::numeric_limits<std::int32_t>::max() - 10);
    m.screen->AddRewardCash();
    EXPECT_EQ(DataStorage::Cash(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace stunt::game
