/*
 * Drives the rating dialog from the level-complete screen: finishing a level unrated and pressing
 * "Home" brings up the dialog instead of changing the scene. Choosing a star fills the row up to
 * it and reveals the confirm button. Confirming records the rating, shows the thanks and, about a
 * second later, carries on with the button first pressed. The tests read the dialog's objects, the
 * stored rating, the sent events, the opened pages and the scene name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/rate_us_control.h"
#include "core/data_storage.h"
#include "platform/media/widgets.h"
#include "support/level_complete_fixture.h"

namespace stunt::game {
namespace {

using testing::GameplayFixture;
using testing::LevelCompleteFixture;

// Level 3 of the stunt mode completed by a player who has not rated: "Home" asks first.
class RateUs : public ::testing::Test {
  protected:
    // Leaves "Home" pressed but not yet carried out, so each test starts with the dialog open.
    RateUs() : s(Options()) {
        s.game.StartRun();
        s.Complete();
        s.screen().OpenDoubleReward();
        s.Press("Home");
    }
    static GameplayFixture::Options Options() {
        GameplayFixture::Options options;
        options.level = 12;
        return options;
    }
    bool Shown(const std::string& path) { return s.dialog(path).activeSelf(); }
    // Which of the filled stars show.
    std::vector<bool> FilledStars() {
        std::vector<bool> shown;
        for (const auto& star : s.rateUs().Stars)
            shown.push_back(star->activeSelf());
        return shown;
    }
    // Gives back whether the button took the press; a hidden one refuses it with false.
    bool PressConfirm() { return s.dialog("RateusB").GetComponent<platform::Button>()->Press(); }

    LevelCompleteFixture s;
};

TEST_F(RateUs, OpensOnTheStarsWithNothingToConfirm) {
    ASSERT_TRUE(s.rateUsScreen().activeSelf());
    EXPECT_TRUE(Shown("StarsObj"));
    EXPECT_FALSE(Shown("RateusB"));
    EXPECT_FALSE(Shown("ThankYouNote"));
    EXPECT_FALSE(PressConfirm());  // hidden until a star was chosen
    // 0 means not rated. A confirmed rating stores 1, whatever the number of stars.
    EXPECT_EQ(DataStorage::Rating(), 0);
}

TEST_F(RateUs, TheLastChoiceCounts) {
    s.rateUs().OnStarsClick(4);
    EXPECT_EQ(FilledStars(), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_TRUE(Shown("RateusB"));
    EXPECT_TRUE(s.engine().log().Contains("Stars Press"));
    // Going from 4 to 2 must also clear stars 3 and 4, and the event then carries the 2.
    s.rateUs().OnStarsClick(2);
    EXPECT_EQ(FilledStars(), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_TRUE(PressConfirm());
    EXPECT_TRUE(s.game.Sent("GP_Rate_2_Btn"));
    EXPECT_TRUE(s.game.f.opened().opened().empty());
}

// Any rating is recorded and thanked for; only more than three stars opens the store page.
// A second later the dialog closes and the pressed button takes the player home.
TEST(RateUsDialog, ARatingThanksClosesAndCarriesOnWithThePressedButton) {
    // 3 and 4 lie on either side of the store limit; 1 and 5 are the ends of the range.
    for (int stars : {1, 3, 4, 5}) {
        GameplayFixture::Options options;
        options.level = 12;
        LevelCompleteFixture s(options);
        s.game.StartRun();
        s.Complete();
        s.screen().OpenDoubleReward();
        s.Press("Home");
        ASSERT_TRUE(s.rateUsScreen().activeSelf());

        s.Rate(stars);
        const bool store = stars > 3;
        EXPECT_EQ(s.game.f.opened().opened(), store ? std::vector<std::string>{s.ads().rate_us_url}
                                                    : std::vector<std::string>{})
            << stars;
        EXPECT_EQ(DataStorage::Rating(), 1);
        EXPECT_TRUE(s.game.Sent("GP_Rate_" + std::to_string(stars) + "_Btn"));
        EXPECT_FALSE(s.dialog("RateusB").activeSelf());
        EXPECT_FALSE(s.dialog("StarsObj").activeSelf());
        EXPECT_TRUE(s.dialog("ThankYouNote").activeSelf());

        // 0.95 s falls just short of the one-second thanks, and 1.05 s in all is just past it. The
        // name stays empty until a scene is loaded.
        s.game.StepSeconds(0.95f);
        EXPECT_EQ(s.sceneName(), "") << stars;  // still thanking
        s.game.StepSeconds(0.1f);
        EXPECT_EQ(s.sceneName(), "MainMenu") << stars;
    }
}

TEST_F(RateUs, ClosingWithoutRatingReturnsToTheButtonsAndAsksAgain) {
    s.dialog("Close").GetComponent<platform::Button>()->Press();
    s.game.StepSeconds(0.15f);
    EXPECT_FALSE(s.rateUsScreen().activeSelf());
    EXPECT_EQ(s.sceneName(), "");
    EXPECT_TRUE(s.buttons().activeSelf());
    EXPECT_EQ(DataStorage::Rating(), 0);
    // With the rating still 0, a button other than "Home" brings the dialog back too.
    s.Press("ReStart");
    EXPECT_TRUE(s.rateUsScreen().activeSelf());
}

}  // namespace
}  // namespace stunt::game
