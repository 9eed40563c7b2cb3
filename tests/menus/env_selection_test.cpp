/*
 * Runs the environment-selection screen inside a build list and checks its locks, its one-time
 * announcements and the way on to the next scene. Level, the stored environment and the NewWorld
 * keys are written before Open(), because the screen reads them at start-up; Open() loads the
 * scene, which calls Build(), and steps one frame. From there button presses go through
 * ButtonControl() and NextButton() to the stored choice and, for an open environment, to the
 * vehicle selection. The store outlives a reload within one EnvScreen, which is how repeat visits
 * are tested.
 */
#include "menus/env_selection.h"

#include <gtest/gtest.h>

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

// The environment-selection scene in its place of the build order, buttons wired.
struct EnvScreen {
    // The build list keeps this pointer and calls Build() on each load of the scene, so an
    // EnvScreen must not be copied or moved.
    EnvScreen() {
        ads = &f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
        f.engine().SetBuildList(
            testing::BuildOrder({{SceneOrder::kEnvSelection, [this](Scene& s) { Build(s); }}}));
    }
    void Build(Scene& s) {
        GameObject& canvas = s.CreateObject("Canvas");
        EnvSelection& e = s.CreateObject("Script").AddComponent<EnvSelection>();
        for (int i = 0; i < 3; ++i) {
            GameObject& object = canvas.CreateChild("Env" + std::to_string(i));
            auto& button = object.AddComponent<platform::Button>();
            // The index is captured by value because the loop variable is gone by the time the
            // button is pressed.
            button.onClick.AddListener([&e, i] { e.ButtonControl(i); });
            e.Buttons.emplace_back(button);
            e.Glow.emplace_back(object.CreateChild("Glow").AddComponent<platform::Image>());
            e.LockTextBar.emplace_back(canvas.CreateChild("LockBar" + std::to_string(i)));
        }
        e.lockImg = {canvas.CreateChild("Lock1"), canvas.CreateChild("Lock2")};
        auto& next = canvas.CreateChild("Next").AddComponent<platform::Button>();
        // Must stay the first child of the button, since Label() looks at the front of the child
        // list.
        next.gameObject().CreateChild("Label");
        next.onClick.AddListener([&e] { e.NextButton(); });
        e.NextBtn = next;
        e.UnlockDialog = canvas.CreateChild("UnlockDialog");
        // Points at the component of the latest load. After another Open(), use e() again and not
        // a reference kept from before.
        screen = e;
    }
    void Open() {
        f.engine().LoadSceneImmediately(SceneOrder::kEnvSelection);
        f.Step();
    }
    int Prefs(const char* key) { return f.engine().preferences().GetInt(key); }
    void SetPrefs(const char* key, int value) { f.engine().preferences().SetInt(key, value); }
    EnvSelection& e() { return *screen; }
    bool Glows(std::size_t i) { return e().Glow[i]->gameObject().activeSelf(); }
    bool Bar(std::size_t i) { return e().LockTextBar[i]->activeSelf(); }
    bool Label() { return e().NextBtn->transform().children().front()->gameObject().activeSelf(); }
    // Gives -1 when nothing glows and 99 when more than one does: with 0 and 2 lit, found becomes
    // 0 and then 99. A match with an index therefore also proves that no other glow is on.
    int Highlighted() {
        int found = -1;
        for (std::size_t i = 0; i < 3; ++i) {
            if (Glows(i)) found = found < 0 ? static_cast<int>(i) : 99;
        }
        return found;
    }
    const std::string& scene() { return f.engine().activeScene().name(); }

    testing::EngineFixture f;
    testing::AdsDouble* ads = nullptr;
    platform::Ref<EnvSelection> screen;
};

TEST(EnvSelection, StartUpLocksAnnouncesAndPreselectsByLevel) {
    struct Case {
        int level, new_world2, new_world6, stored_env;
        bool lock1, lock2, announced;
        int chosen, new_world2_after, new_world6_after;
    } cases[] = {
        {0, 0, 0, 0, true, true, false, 0, 0, 0},   // fresh install
        {2, 0, 0, 0, false, true, true, 1, 1, 0},   // environment 1 just opened
        {2, 1, 0, 2, false, true, false, 2, 1, 0},  // announced before: the stored choice
        {3, 0, 0, 0, false, true, false, 0, 0, 0},  // level 2 passed elsewhere: never announced
        {6, 1, 0, 0, false, false, true, 2, 1, 1},  // environment 2 just opened
        {6, 0, 0, 1, false, false, true, 2, 0, 1},  // level 6 announces only environment 2
        {6, 1, 1, 1, false, false, false, 1, 1, 1}, {7, 0, 0, 1, false, false, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Level " + std::to_string(c.level) + ", stored env " +
                     std::to_string(c.stored_env));
        EnvScreen s;
        DataStorage::Level(c.level);
        // A zero leaves the key unwritten, as it would be on a fresh install.
        if (c.new_world2) s.SetPrefs("NewWorld2", c.new_world2);
        if (c.new_world6) s.SetPrefs("NewWorld6", c.new_world6);
        DataStorage::Current_Env(c.stored_env);
        s.Open();
        EXPECT_EQ(s.e().lockImg[0]->activeSelf(), c.lock1);
        EXPECT_EQ(s.e().lockImg[1]->activeSelf(), c.lock2);
        EXPECT_EQ(s.e().UnlockDialog->activeSelf(), c.announced);
        EXPECT_EQ(s.Highlighted(), c.chosen);
        EXPECT_EQ(DataStorage::Current_Env(), c.chosen);
        EXPECT_EQ(s.Prefs("NewWorld2"), c.new_world2_after);
        EXPECT_EQ(s.Prefs("NewWorld6"), c.new_world6_after);
        EXPECT_TRUE(s.f.engine().log().Contains(std::to_string(c.chosen) + " Environment "));
        EXPECT_EQ(s.ads->Count(Op::HideNativeAd), 3);
    }
}

TEST(EnvSelection, TheAnnouncementComesOncePerInstall) {
    EnvScreen s;
    DataStorage::Level(2);
    s.Open();
    EXPECT_TRUE(s.e().UnlockDialog->activeSelf());
    s.e().CloseUnlockDialog();
    EXPECT_FALSE(s.e().UnlockDialog->activeSelf());
    // The announcement had made environment 1 the stored choice. Storing 0 here means that a
    // highlight on 0 after the second Open() shows the stored choice winning over a repeated
    // announcement.
    s.e().CommonTask(0);  // the player picks the city, then comes back
    s.Open();
    EXPECT_FALSE(s.e().UnlockDialog->activeSelf());
    EXPECT_EQ(s.Highlighted(), 0);
}

TEST(EnvSelection, FreshInstallCityGoesOnToTheVehicleSelection) {
    EnvScreen s;
    s.Open();
    EXPECT_TRUE(s.e().NextBtn->interactable);
    EXPECT_TRUE(s.Label());
    // Pressing an open environment is enough to go on; the test does not need to press Next.
    EXPECT_TRUE(s.e().Buttons[0]->Press());
    EXPECT_EQ(s.f.analytics().Events(), std::vector<std::string>{"EnvSel_city_Next_Btn"});
    EXPECT_TRUE(s.f.engine().log().Contains("next button 0"));
    s.f.Step();
    EXPECT_EQ(s.scene(), "VehicleSelection");
}

TEST(EnvSelection, ALockedChoiceIsStoredButTheScreenStays) {
    EnvScreen s;
    // Level 3 opens environment 1 but not 2, so the same visit can try a locked and an open
    // choice.
    DataStorage::Level(3);
    s.Open();
    EXPECT_TRUE(s.e().Buttons[2]->Press());
    EXPECT_EQ(s.Highlighted(), 2);
    EXPECT_TRUE(s.Bar(2));
    EXPECT_FALSE(s.Bar(0));
    EXPECT_FALSE(s.e().NextBtn->interactable);
    EXPECT_FALSE(s.Label());
    EXPECT_TRUE(s.e().Buttons[2]->interactable) << "every environment button stays usable";
    EXPECT_EQ(DataStorage::Current_Env(), 2);
    // A locked choice sends no event, and the step below gives a wrongly requested scene change
    // time to show.
    EXPECT_TRUE(s.f.analytics().Events().empty());
    s.f.Step();
    EXPECT_EQ(s.scene(), "EnvSelection");

    // The next visit preselects it, still locked; an open one clears the bar and goes on.
    s.Open();
    EXPECT_EQ(s.Highlighted(), 2);
    EXPECT_FALSE(s.e().NextBtn->interactable);
    EXPECT_TRUE(s.e().Buttons[1]->Press());
    EXPECT_FALSE(s.Bar(2));
    EXPECT_FALSE(s.Bar(1));
    EXPECT_TRUE(s.Label());
    EXPECT_EQ(s.f.analytics().Events(), std::vector<std::string>{"EnvSel_Space_Next_Btn"});
    s.f.Step();
    EXPECT_EQ(s.scene(), "VehicleSelection");
}

TEST(EnvSelection, OpenMountainsSendTheirWordAndBackReturnsToTheModeSelection) {
    EnvScreen s;
    DataStorage::Level(6);
    DataStorage::Current_Env(2);
    // Marks environment 2 as announced, so the choice that NextButton() acts on comes from the
    // store.
    s.SetPrefs("NewWorld6", 1);
    s.Open();
    s.e().NextButton();
    EXPECT_EQ(s.f.analytics().Events(), std::vector<std::string>{"EnvSel_Mountain_Next_Btn"});
    s.f.Step();
    EXPECT_EQ(s.scene(), "VehicleSelection");

    s.Open();
    s.e().BackButton();
    s.f.Step();
    EXPECT_EQ(s.scene(), "ModeSelection");
}

TEST(EnvSelection, AStoredEnvironmentOutsideTheButtonsHighlightsNothing) {
    EnvScreen s;
    // Written straight to the key, bypassing Current_Env(). A negative index must not reach the
    // glow or bar lists, and the screen still has to open.
    s.SetPrefs("CurrentEnv", -4);  // a damaged store
    s.Open();
    EXPECT_EQ(s.Highlighted(), -1);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(s.Bar(i));
}

TEST(EnvSelection, RewardAddsCash) {
    EnvScreen s;
    s.Open();
    DataStorage::Cash(10);
    s.e().AddRewardCash();
    // The reward of 1000 comes on top of the 10 already held.
    EXPECT_EQ(DataStorage::Cash(), 1010);
}

}  // namespace
}  // namespace stunt::game
