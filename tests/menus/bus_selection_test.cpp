/*
 * Drives the vehicle-selection screen from outside and checks what it shows, stores and sends. A
 * test first writes the stored values, then calls Open(), which wires a BusSelection to its
 * controls and runs one frame of start-up; calls such as Buy() or BusChange() then rebuild the
 * display at once, while bars, scene changes and answers to reports need further frames. Cash,
 * ownership and upgrades live in DataStorage, shared by the screen and the test. The ads,
 * analytics and social services are read back through the engine fixture.
 */
#include "menus/bus_selection.h"

#include <gtest/gtest.h>

#include <cmath>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ads/plugins_initialization.h"
#include "core/data_storage.h"
#include "core/social_identifiers.h"
#include "platform/media/animator.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using Op = testing::AdsDouble::Op;
using platform::GameObject;
using testing::SocialReport;

constexpr int kVehicleSelectionIndex = 5;

// The vehicle-selection scene at its place in the build order, with every control the screen
// drives. Vehicle i costs 1000 * i, and its upgrade 100 + i.
class BusScreen : public ::testing::Test {
  protected:
    BusScreen() {
        std::vector<platform::SceneEntry> order;
        // Eight empty scenes are enough for the moves tested here: Back goes to index 4, Next to 6
        // or 7.
        for (int i = 0; i < 8; ++i)
            order.push_back({"Scene" + std::to_string(i), [](platform::Scene&) {}});
        f.engine().SetBuildList(std::move(order));
        f.engine().LoadSceneImmediately(kVehicleSelectionIndex);
        PluginsInitialization::isPluginInitialized = true;
    }

    // Builds the screen; store values are set before, as the scene reads them when it opens.
    BusSelection& Open(int vehicles = 9) {
        GameObject& price_display = f.Create("PriceDisplay");
        // Starts hidden so that finding it active later proves that the screen itself showed the
        // price; TrainPrice is its child and is reached through the parent.
        price_display.SetActive(false);
        GameObject& panel = f.Create("UpgradePanal");
        // The wiring happens in the callback, before the f.Step() below runs start-up, because
        // start-up already uses the lists and controls.
        BusSelection& s = f.Create("Script").AddComponent<BusSelection>([&](BusSelection& b) {
            for (int i = 0; i < vehicles; ++i) {
                GameObject& view = f.Create("View" + std::to_string(i));
                view.transform().SetPosition({10.0f * i, 2.0f, -5.0f});
                view.transform().SetEulerAngles({0.0f, 20.0f * i, 0.0f});
                b.vehicalPos.emplace_back(view);
                b.Price.push_back(1000 * i);
                // Speed, power and charge come first, as hundredths of a full bar, then the
                // upgrade price. Vehicle 2 gets 42, 52, 62 and 102, so its bars settle at 0.42,
                // 0.52 and 0.62.
                b.TrainSpec.push_back({40 + i, 50 + i, 60 + i, 100 + i});
            }
            b.next_btn = &f.Create("Next");
            b.next_btn->AddComponent<platform::Button>();
            b.next_btn->AddComponent<platform::Image>();
            b.camera = &f.Create("Camera");
            b.BuyButton = &f.Create("BuyButton");
            b.BuyB = &f.Create("BuyB");
            b.BuyB->AddComponent<platform::Button>();
            b.BuyB->AddComponent<platform::Animator>();
            b.TrainPrice = &f.Create("TrainPrice", &price_display).AddComponent<platform::Text>();
            b.Totalcash = &f.Create("Totalcash").AddComponent<platform::Text>();
            b.UpgradeButton = &f.Create("UpgradeButton");
            b.speed = &f.Create("Speed").AddComponent<platform::Slider>();
            b.Power = &f.Create("Power").AddComponent<platform::Slider>();
            b.chargeCap = &f.Create("Charge").AddComponent<platform::Slider>();
            b.UpgradePanal = panel;
            b.upgradebox = &f.Create("upgradebox", &panel);
            b.cashbox = &f.Create("cashbox", &panel);
            b.freecash1 = &f.Create("freecash1");
            b.freecash2 = &f.Create("freecash2");
            b.UpgradeText = &f.Create("UpgradeText").AddComponent<platform::Text>();
            b.LockImg = &f.Create("LockImg");
        });
        f.Step();  // start-up
        return s;
    }

    static bool Shown(const BusSelection::Object& o) { return o->activeSelf(); }
    static platform::Button& ButtonOf(const BusSelection::Object& o) {
        return *o->GetComponent<platform::Button>();
    }
    static void OwnAll(int count) {
        for (int i = 0; i < count; ++i)
            DataStorage::VehicleStatus(i, 1);
    }
    const std::vector<SocialReport>& reports() { return f.social().Reports(); }
    // The default of -1 keeps a key that was never written apart from a stored 0, which is what a
    // refused report leaves behind.
    int achievement() { return f.engine().preferences().GetInt("achievement10", -1); }

    // Must be declared before ads: members are initialised in order, and the initialiser of ads
    // already uses the engine in f.
    testing::EngineFixture f;
    testing::AdsDouble& ads = f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
};

TEST_F(BusScreen, OpensOnTheLastConfirmedVehicleOwningTheFirstAndTheSpecialOne) {
    DataStorage::CurrentVehicle(3);
    DataStorage::Cash(1234);
    BusSelection& s = Open();
    EXPECT_EQ(s.bus_select, 3);
    EXPECT_EQ(DataStorage::VehicleStatus(0), 1);
    // Vehicle 2 becomes owned at start-up without a purchase, like vehicle 0. Vehicle 3 is
    // displayed because it was stored as the current one, although it is not owned.
    EXPECT_EQ(DataStorage::VehicleStatus(2), 1);
    EXPECT_EQ(s.Totalcash->text, "1234$");
    EXPECT_EQ(s.TrainPrice->text, "3000$");
    EXPECT_FALSE(Shown(s.UpgradePanal));
    EXPECT_EQ(s.camera->transform().position(), s.vehicalPos[3]->transform().position());
}

TEST_F(BusScreen, BuyingWithEnoughCashOwnsTheVehicleAndOpensTheConfirmControl) {
    DataStorage::CurrentVehicle(3);
    DataStorage::Cash(5000);
    BusSelection& s = Open();
    ASSERT_EQ(s.bus_select, 3);
    EXPECT_TRUE(ButtonOf(s.BuyB).interactable);
    EXPECT_TRUE(s.BuyB->GetComponent<platform::Animator>()->enabled());
    EXPECT_FALSE(Shown(s.next_btn));
    EXPECT_FALSE(ButtonOf(s.next_btn).interactable);
    // The confirm control is tinted dark grey as well as hidden and disabled while the vehicle is
    // locked; buying must undo all three, with white as the normal tint.
    EXPECT_EQ(s.next_btn->GetComponent<platform::Image>()->color,
              (platform::Color{90 / 255.0f, 90 / 255.0f, 90 / 255.0f, 1.0f}));
    EXPECT_TRUE(Shown(s.BuyButton));
    EXPECT_TRUE(Shown(s.LockImg));
    EXPECT_FALSE(Shown(s.UpgradeButton));
    EXPECT_TRUE(s.TrainPrice->transform().parent()->gameObject().activeSelf());

    // The price of 3000 is taken from 5000, and the screen is rebuilt within the call, so no frame
    // is stepped before the checks.
    s.Buy();
    EXPECT_EQ(DataStorage::VehicleStatus(3), 1);
    EXPECT_EQ(DataStorage::Cash(), 2000);
    EXPECT_EQ(s.Totalcash->text, "2000$");
    // Comparing the whole list also proves that opening the screen sent no event of its own.
    EXPECT_EQ(f.analytics().Events(), std::vector<std::string>{"VS_MS_Buy_Btn_VID_3"});
    EXPECT_TRUE(Shown(s.next_btn));
    EXPECT_TRUE(ButtonOf(s.next_btn).interactable);
    EXPECT_EQ(s.next_btn->GetComponent<platform::Image>()->color, (platform::Color{1, 1, 1, 1}));
    EXPECT_FALSE(Shown(s.BuyButton));
    EXPECT_FALSE(Shown(s.LockImg));
    EXPECT_TRUE(Shown(s.UpgradeButton));
    EXPECT_FALSE(ButtonOf(s.BuyB).interactable) << "2000 left, vehicle 3 costs 3000";
}

TEST_F(BusScreen, BuyingWithTooLittleCashChangesNothing) {
    DataStorage::CurrentVehicle(3);
    DataStorage::Cash(2000);
    BusSelection& s = Open();
    EXPECT_FALSE(ButtonOf(s.BuyB).interactable);
    EXPECT_FALSE(s.BuyB->GetComponent<platform::Animator>()->enabled());
    // Called directly, past the disabled button, so Buy() has to compare the cash with the price
    // itself.
    s.Buy();
    EXPECT_EQ(DataStorage::VehicleStatus(3), 0);
    EXPECT_EQ(DataStorage::Cash(), 2000);
    EXPECT_TRUE(f.analytics().Events().empty());
}

TEST_F(BusScreen, TheVehicleIndexWrapsAtBothEnds) {
    struct Case {
        int from;
        void (*move)(BusSelection&);
        int expected;
        const char* what;
    };
    // Leaving the range lands on the nearest wrap point, not on a remainder: 12 in a list of nine
    // gives 0, not 12 % 9 = 3, and -3 gives 8, not 6. The two extreme ints check that stepping
    // past them does not depend on signed overflow, which is undefined in C++.
    const Case cases[] = {
        {8, [](BusSelection& s) { s.BusChange(0); }, 0, "forward past the last"},
        {0, [](BusSelection& s) { s.BusChange(1); }, 8, "back past the first"},
        {4, [](BusSelection& s) { s.BusChange(7); }, 4, "any other arrow value"},
        {4, [](BusSelection& s) { s.BusSelect(12); }, 0, "a number past the list"},
        {4, [](BusSelection& s) { s.BusSelect(-3); }, 8, "a negative number"},
        {INT_MAX, [](BusSelection& s) { s.BusChange(0); }, 0, "forward from the largest int"},
        {INT_MIN, [](BusSelection& s) { s.BusChange(1); }, 8, "back from the smallest int"},
    };
    BusSelection& s = Open(9);
    for (const Case& c : cases) {
        // Writing the field does not redraw anything, so it may hold a number outside the list
        // until the move brings it back into range. The camera position then shows that the
        // corrected index was the one used for the view.
        s.bus_select = c.from;
        c.move(s);
        EXPECT_EQ(s.bus_select, c.expected) << c.what;
        EXPECT_EQ(s.camera->transform().position(),
                  s.vehicalPos[static_cast<std::size_t>(c.expected)]->transform().position())
            << c.what;
    }
}

TEST_F(BusScreen, AStoredVehicleNumberPastTheListOpensOnTheFirstVehicle) {
    DataStorage::CurrentVehicle(57);
    BusSelection& s = Open(9);
    EXPECT_EQ(s.bus_select, 0);
    // Runs the per-frame bar update with the corrected index; 57 would lie far outside the nine
    // specs.
    f.Step(3);
}

TEST_F(BusScreen, UpgradingNeedsTheCashThenStoresItAndTheBarsGlideUp) {
    DataStorage::CurrentVehicle(2);  // owned from the start; its upgrade costs 102
    // One short of the price, to test the exact boundary.
    DataStorage::Cash(101);
    BusSelection& s = Open();
    EXPECT_TRUE(Shown(s.UpgradeButton));

    s.UpgradePanalButton(true);
    EXPECT_EQ(s.UpgradeText->text, "Do You want to Upgrade this Car for 102$");
    EXPECT_TRUE(Shown(s.UpgradePanal));
    EXPECT_TRUE(Shown(s.upgradebox));
    EXPECT_FALSE(Shown(s.cashbox));
    EXPECT_TRUE(Shown(s.freecash2));
    EXPECT_FALSE(Shown(s.freecash1));

    // A refusal swaps the question for the cash box inside the same panel, and leaves both the
    // cash and the upgrade flag as they were.
    s.Upgrade();
    EXPECT_FALSE(Shown(s.upgradebox));
    EXPECT_TRUE(Shown(s.cashbox));
    EXPECT_EQ(DataStorage::UpgradeStatus(2), 0);
    EXPECT_EQ(DataStorage::Cash(), 101);
    // Three seconds leave e^-15 of the gap, about 3e-7, however the time is cut into frames, so
    // the bars are well within the tolerance of 1e-3.
    f.StepSeconds(3.0f);
    EXPECT_NEAR(s.speed->value(), 0.42f, 1e-3f);
    EXPECT_NEAR(s.Power->value(), 0.52f, 1e-3f);
    EXPECT_NEAR(s.chargeCap->value(), 0.62f, 1e-3f);

    DataStorage::Cash(1000);
    s.UpgradePanalButton(true);
    s.Upgrade();
    EXPECT_EQ(DataStorage::UpgradeStatus(2), 1);
    // 1000 - 102 = 898.
    EXPECT_EQ(DataStorage::Cash(), 898);
    EXPECT_EQ(s.Totalcash->text, "898$");
    EXPECT_FALSE(Shown(s.UpgradePanal));
    EXPECT_FALSE(Shown(s.UpgradeButton));
    f.StepSeconds(3.0f);
    // The upgrade adds 10 to each of the three specs: 42 becomes 52, so the speed bar ends at
    // 0.52.
    EXPECT_EQ(s.up, 10);
    EXPECT_NEAR(s.speed->value(), 0.52f, 1e-3f);
    EXPECT_NEAR(s.Power->value(), 0.62f, 1e-3f);
    EXPECT_NEAR(s.chargeCap->value(), 0.72f, 1e-3f);

    s.UpgradePanalButton(false);
    EXPECT_FALSE(Shown(s.UpgradePanal));
    EXPECT_TRUE(Shown(s.freecash1));
    EXPECT_FALSE(Shown(s.freecash2));
}

TEST_F(BusScreen, BarsCloseOneMinusEToTheMinusFiveTimesTheFrameTimeOfTheGapEachFrame) {
    BusSelection& s = Open();  // vehicle 0: speed 40
    // Read after Open(), whose start-up frame may already have moved the bar, so the expected
    // value starts from where the bar really is.
    float before = s.speed->value();
    f.Step(1, 0.05f);
    // For a frame of 0.05 s the share is 1 - e^-0.25, about 0.22 of the gap.
    EXPECT_NEAR(s.speed->value(), before + (0.40f - before) * (1 - std::exp(-0.25f)), 1e-5f);
    // Here the share is 1 - e^-2.5, about 0.92, still below one. A plain 5 * 0.5 would be 2.5 and
    // would throw the bar past its target.
    f.Step(1, 0.5f);  // a long frame cannot overshoot the target
    EXPECT_LE(s.speed->value(), 0.40f + 1e-6f);
}

TEST_F(BusScreen, NextConfirmsTheVehicleAndSkipsTheLevelGridInTheSecondMode) {
    struct Case {
        int mode;
        int expected_scene;
    };
    for (Case c : {Case{0, kVehicleSelectionIndex + 1}, Case{1, kVehicleSelectionIndex + 2}}) {
        // The previous pass ended in another scene, so the selection scene is loaded afresh before
        // Open() creates its objects; the events of that pass are dropped too, as the check below
        // compares the whole list.
        f.engine().LoadSceneImmediately(kVehicleSelectionIndex);
        f.analytics().TakeEvents();
        DataStorage::CurrentMode(c.mode);
        DataStorage::CurrentVehicle(2);
        BusSelection& s = Open();
        s.ControlsHandling("Next");
        EXPECT_EQ(DataStorage::current_vehicle, 2);
        EXPECT_EQ(DataStorage::CurrentVehicle(), 2);
        EXPECT_EQ(f.analytics().Events(), std::vector<std::string>{"VS_MS_Next_VID_2"});
        // The scene change takes effect on the next frame, not inside ControlsHandling().
        f.Step();
        EXPECT_EQ(f.engine().activeScene().buildIndex(), c.expected_scene) << "mode " << c.mode;
    }
}

TEST_F(BusScreen, BackReturnsToTheEnvironmentSelectionAndOtherNamesDoNothing) {
    BusSelection& s = Open();
    s.ControlsHandling("Cancel");
    f.Step();
    EXPECT_EQ(f.engine().activeScene().buildIndex(), kVehicleSelectionIndex);
    s.ControlsHandling("Back");
    f.Step();
    EXPECT_EQ(f.engine().activeScene().buildIndex(), kVehicleSelectionIndex - 1);
}

TEST_F(BusScreen, RewardCashIsAddedAndSaturates) {
    DataStorage::CurrentVehicle(1);
    DataStorage::Cash(500);
    BusSelection& s = Open();
    EXPECT_FALSE(ButtonOf(s.BuyB).interactable);
    // The reward is 1000: 500 becomes 1500, and the buy button is re-evaluated at once, without a
    // new selection.
    s.AddRewardCash();
    EXPECT_EQ(s.Totalcash->text, "1500$");
    EXPECT_TRUE(ButtonOf(s.BuyB).interactable) << "vehicle 1 costs 1000";
    s.BusSelect(0);
    EXPECT_TRUE(ButtonOf(s.BuyB).interactable) << "vehicle 0 costs nothing";
    s.BusSelect(2);
    EXPECT_FALSE(ButtonOf(s.BuyB).interactable) << "vehicle 2 costs 2000, owned or not";

    f.engine().preferences().SetInt("achievement8", 1);  // keep the cash milestone quiet
    // Adding 1000 here would overflow an int, so the sum has to stop at INT_MAX.
    DataStorage::Cash(INT_MAX - 10);
    s.AddRewardCash();
    EXPECT_EQ(DataStorage::Cash(), INT_MAX);
}

TEST_F(BusScreen, NativeAdsAreHiddenAtStartAndAgainFiveSecondsLater) {
    Open();
    for (int placement : {1, 4, 5})
        EXPECT_EQ(ads.Count(Op::HideNativeAd, placement), 1) << placement;
    // Clearing the first round lets the counts below measure the delayed round alone: nothing by
    // 4.9 s, and one request per placement once five seconds have passed.
    ads.ClearRequests();
    f.StepSeconds(4.9f);
    EXPECT_EQ(ads.Count(Op::HideNativeAd), 0);
    f.StepSeconds(0.2f);
    for (int placement : {1, 4, 5})
        EXPECT_EQ(ads.Count(Op::HideNativeAd, placement), 1) << placement;
}

TEST_F(BusScreen, AllTenVehiclesOwnedReportsTheMilestoneOnceThenTheScoreThenGrantsXp) {
    OwnAll(9);
    DataStorage::XP(7);
    // Exactly the price of vehicle 9, the last one missing.
    DataStorage::Cash(9000);
    // Held answers keep the first report pending, which is the state in which a duplicate could be
    // sent.
    f.social().SetHoldAnswers(true);
    BusSelection& s = Open(10);
    EXPECT_TRUE(reports().empty()) << "vehicle 9 is not owned yet";

    s.BusSelect(9);
    s.Buy();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].kind, SocialReport::Kind::Progress);
    EXPECT_EQ(reports()[0].id, SocialIdentifiers::kAllVehiclesAchievementDefault);
    EXPECT_DOUBLE_EQ(reports()[0].percent, 100.0);

    // Every rebuild qualifies again; the outstanding report must stay the only one.
    s.BusChange(0);
    s.BusChange(1);
    f.Step(2);
    EXPECT_EQ(reports().size(), 1u);

    // Holding ends before the release, so that the score report sent in reply to the accepted
    // milestone gets its answer as well.
    f.social().SetHoldAnswers(false);
    f.social().ReleaseAnswers();
    f.Step(2);
    EXPECT_EQ(achievement(), 1);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].kind, SocialReport::Kind::Score);
    EXPECT_EQ(reports()[1].id, SocialIdentifiers::kLeaderboardDefault);
    EXPECT_EQ(reports()[1].score, 1000);
    f.Step();
    // The XP arrives after the score is accepted: 7 + 1000 = 1007.
    EXPECT_EQ(DataStorage::XP(), 1007);
    EXPECT_TRUE(f.engine().log().Contains("SuccessScoreLeaderBoard"));

    s.BusChange(0);
    f.Step(2);
    EXPECT_EQ(reports().size(), 2u) << "accepted once, never sent again";
    EXPECT_EQ(DataStorage::XP(), 1007);
}

TEST_F(BusScreen, ARefusedMilestoneLetsTheNextRebuildTryAgain) {
    OwnAll(10);
    f.social().SetRefuse(true);
    BusSelection& s = Open(10);
    ASSERT_EQ(reports().size(), 1u);
    // Frames alone must not repeat a refused report; the retry waits for a rebuild, which
    // BusChange() triggers below.
    f.Step(2);
    EXPECT_EQ(achievement(), 0);
    EXPECT_EQ(reports().size(), 1u) << "a refused report is not followed by a score";

    f.social().SetRefuse(false);
    s.BusChange(0);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].kind, SocialReport::Kind::Progress);
    f.Step(2);
    EXPECT_EQ(achievement(), 1);
}

TEST_F(BusScreen, TheMilestoneCountsTenVehicleNumbersWhateverTheSceneHolds) {
    OwnAll(9);
    BusSelection& s = Open(9);
    // Nine steps forward visit the whole list and return to the start, giving the milestone check
    // a chance at each vehicle.
    for (int i = 0; i < 9; ++i)
        s.BusChange(0);
    f.Step(2);
    EXPECT_TRUE(reports().empty()) << "a scene of nine never owns vehicle 9";

    // Vehicle 9 has no view in this scene, yet its stored status completes the ten.
    DataStorage::VehicleStatus(9, 1);  // e.g. from the daily reward
    s.BusChange(0);
    EXPECT_EQ(reports().size(), 1u);
}

}  // namespace
}  // namespace stunt::game
