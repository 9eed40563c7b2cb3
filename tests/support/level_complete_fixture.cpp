/*
 * Extends the gameplay scene with the steps that follow a finished level: the complete screen, the
 * doubled reward, the button row, the rating dialog and the scenes that can be loaded next. The
 * gameplay fixture is built first, and the constructor then adds components and children to the
 * screens it already made. Listeners connect the buttons to those components, so Complete, Press
 * and Rate drive the game through the same path as a player's clicks.
 */
#include "support/level_complete_fixture.h"

#include <string>
#include <string_view>
#include <vector>

#include "ads/rewarded_video.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "presentation/resume_time.h"

namespace stunt::testing {
namespace {

using platform::GameObject;

platform::Button& AddButton(GameObject& parent, const std::string& name) {
    return parent.CreateChild(name).AddComponent<platform::Button>();
}

GameObject& Hidden(GameObject& object) {
    object.SetActive(false);
    return object;
}

}  // namespace

// The member `game` is complete before this body runs, and with the default options its first
// frame has already passed. Everything added here therefore joins a scene that is already running.
LevelCompleteFixture::LevelCompleteFixture(GameplayFixture::Options options) : game(options) {
    std::vector<platform::SceneEntry> scenes;
    // The scene callback holds only a view of the name and runs later, when the scene is loaded,
    // so the characters behind Names() must outlive this loop.
    for (std::string_view name : game::SceneOrder::Names()) {
        scenes.push_back(
            {std::string(name), [name](platform::Scene& s) { s.CreateObject(std::string(name)); }});
    }
    engine().SetBuildList(std::move(scenes));

    game.ui().ResumeCount->AddComponent<game::ResumeTime>([](game::ResumeTime& count) {
        count.From = kResumeSeconds;
        count.OnComplete.AddListener([] { game::MainScript::Instance()->ActualResume(); });
    });

    // The level-complete screen is hidden until the level is complete.
    GameObject& complete = *game.ui().LevelCompleteScreen;
    GameObject& panel = complete.CreateChild("CompleteScreen");
    GameObject& row = complete.CreateChild("Buttons");
    // This is the object BuildScreens placed under the level-complete screen; it is given its
    // components here, not created again.
    GameObject& offer = *game.ui().DoubleReward;
    screen_ = complete.AddComponent<game::LevelCompleteUI>([&](game::LevelCompleteUI& ui) {
        ui.CompleteScreen = panel;
        ui.RateUsScreen = game.ui().RateUsScreen;
        ui.DoubleReward = offer;
        ui.Buttons = row;
    });
    // The watched video pays double, and the button row follows.
    offer.AddComponent<game::RewardedVideo>([ui = screen_](game::RewardedVideo& video) {
        video.index = 5;
        video.AfterRewardVideo.AddListener([ui] {
            // The reward is doubled before the button row opens, so the payment is made by the
            // time the player can leave.
            game::MainScript::Instance()->DoubleReward();
            if (ui) ui->OpenCompleteButtons();
        });
    });
    AddButton(offer, "NoThanks").onClick.AddListener([ui = screen_] {
        if (ui) ui->DoubleNoThanks();
    });
    // `name` points to a string literal, so capturing the pointer is enough after the loop ends.
    // The same word names the button and is passed to ButtonPress, so the two cannot differ.
    for (const char* name : {"Next", "ReStart", "Home"}) {
        AddButton(row, name).onClick.AddListener([ui = screen_, name] {
            if (ui) ui->ButtonPress(name);
        });
    }

    GameObject& popup = *game.ui().RateUsScreen;
    GameObject& stars = popup.CreateChild("StarsObj");
    GameObject& confirm = popup.CreateChild("RateusB");
    GameObject& thanks = popup.CreateChild("ThankYouNote");
    // Holds the filled marks in star order, counting from zero: entry 0 belongs to "Star 1" and
    // entry 4 to "Star 5".
    std::vector<game::RateUsControl::Object> filled;
    for (int i = 1; i <= kStars; ++i) {
        platform::Button& star = AddButton(stars, "Star " + std::to_string(i));
        filled.emplace_back(&Hidden(star.gameObject().CreateChild("Filled")));
    }
    rate_us_ = popup.AddComponent<game::RateUsControl>([&](game::RateUsControl& dialog) {
        dialog.Stars = filled;
        dialog.StarsObj = stars;
        dialog.RateusB = confirm;
        dialog.ThankYouNote = thanks;
    });
    game::ConnectRateUsDialog(*rate_us_);
    // A second pass is needed because the dialog takes the filled marks during its set-up, while
    // the click listeners need the finished dialog. Clicks report 1 to 5, not the list index.
    for (int i = 1; i <= kStars; ++i) {
        stars.transform()
            .Find("Star " + std::to_string(i))
            ->gameObject()
            .GetComponent<platform::Button>()
            ->onClick.AddListener([dialog = rate_us_, i] {
                if (dialog) dialog->OnStarsClick(i);
            });
    }
    confirm.AddComponent<platform::Button>().onClick.AddListener([dialog = rate_us_] {
        if (dialog) dialog->RateUs();
    });
    AddButton(popup, "Close").onClick.AddListener([] {
        game::MainScript::Instance()->RateUsClose();
    });
}

// The path is relative to the dialog and must exist, since the result of the lookup is used
// directly.
GameObject& LevelCompleteFixture::dialog(const std::string& path) {
    return rate_us_->transform().Find(path)->gameObject();
}

// Allows up to 10 frames for the screen to appear and then returns either way, so the test itself
// should check that it is active.
void LevelCompleteFixture::Complete() {
    main().OnLevelComplete(0);
    for (int i = 0; i < 10 && !game.ui().LevelCompleteScreen->activeSelf(); ++i)
        game.Step();
}

void LevelCompleteFixture::Press(const std::string& button) {
    buttons().transform().Find(button)->gameObject().GetComponent<platform::Button>()->Press();
}

// `stars` runs from 1 to kStars: 4 presses "StarsObj/Star 4" and then confirms. The star has to
// come first, as the confirm button passes no count of its own.
void LevelCompleteFixture::Rate(int stars) {
    dialog("StarsObj/Star " + std::to_string(stars)).GetComponent<platform::Button>()->Press();
    dialog("RateusB").GetComponent<platform::Button>()->Press();
}

}  // namespace stunt::testing
