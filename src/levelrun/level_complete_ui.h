#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace stunt::game {

class RateUsControl;

// The ordinary level-complete screen: the result panel, then the doubled-reward offer when a
// rewarded video is ready, then the button row. A pressed button may first ask for a rating;
// then it leaves the level through the controller's navigation.
class LevelCompleteUI : public platform::Component {
  public:
    using Object = platform::Ref<platform::GameObject>;

    Object CompleteScreen;  // the result panel
    Object RateUsScreen;
    Object DoubleReward;  // the offer panel, with its rewarded-video control
    Object Buttons;       // next level, restart, home

    void OnCreate() override;

    void OpenDoubleReward();
    void DoubleNoThanks();
    void OpenCompleteButtons();
    // name: "Next", "ReStart" or "Home".
    void ButtonPress(const std::string& name);
    void ShowOffer();
    // Carries out the pressed button; the rate-us dialog calls it when it closes itself.
    void OfferClose();
    platform::Routine WaitAndActive(float seconds, Object object, bool show);

    const std::string& pressedButton() const { return PressedButton; }

  private:
    std::string PressedButton;
};

// Hands the rating dialog's events to the level run: a rating may open the store page and
// shows the result screen again; the closed dialog hands back to the level-complete screen.
void ConnectRateUsDialog(RateUsControl& dialog);

}  // namespace stunt::game
