#pragma once

#include <string>

#include "ads/rate_us_control.h"
#include "levelrun/level_complete_ui.h"
#include "support/gameplay_fixture.h"

namespace stunt::testing {

// The gameplay scene with what its way out needs: the game's build list of scenes (each an
// empty scene with a marker object named after it), the resume countdown
// (3 s of real time, ending in ActualResume), the level-complete screen's panels and button row
// with the doubled-reward video (placement 5), and the rate-us dialog with five stars. The
// scene events that open the double reward are the test's to call.
class LevelCompleteFixture {
  public:
    static constexpr float kResumeSeconds = 3;
    static constexpr int kStars = 5;

    LevelCompleteFixture() : LevelCompleteFixture(GameplayFixture::Options{}) {}
    explicit LevelCompleteFixture(GameplayFixture::Options options);

    GameplayFixture game;

    platform::Engine& engine() { return game.engine(); }
    AdsDouble& ads() { return game.ads; }
    game::MainScript& main() { return game.main(); }
    game::LevelCompleteUI& screen() { return *screen_; }
    game::RateUsControl& rateUs() { return *rate_us_; }
    platform::GameObject& completeScreen() { return *screen_->CompleteScreen; }
    platform::GameObject& doubleReward() { return *screen_->DoubleReward; }
    platform::GameObject& buttons() { return *screen_->Buttons; }
    platform::GameObject& rateUsScreen() { return *screen_->RateUsScreen; }
    // Child of the rate-us dialog by path, e.g. "StarsObj/Star 3".
    platform::GameObject& dialog(const std::string& path);

    // Name of the loaded scene: the gameplay scene until a load has been carried out.
    const std::string& sceneName() { return engine().activeScene().name(); }
    // Completes the level with no delay and steps until the complete screen shows.
    void Complete();
    // Presses a button of the row: "Next", "ReStart" or "Home".
    void Press(const std::string& button);
    // Presses the star button of that count, then the confirm button.
    void Rate(int stars);

  private:
    platform::Ref<game::LevelCompleteUI> screen_;
    platform::Ref<game::RateUsControl> rate_us_;
};

}  // namespace stunt::testing
