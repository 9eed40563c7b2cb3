#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/event_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// The star-rating dialog of the level-complete flow. Any confirmed rating is recorded, so the
// dialog is not offered again; more than three stars also opens the store page. It thanks the
// player and, a second later, hands back to the level-complete screen. The level run listens to
// its events; the dialog itself knows nothing of the level run.
class RateUsControl : public platform::Component {
  public:
    using Object = platform::Ref<platform::GameObject>;

    std::vector<Object> Stars;  // the filled stars, from the first
    Object StarsObj;            // the star row with its buttons
    Object RateusB;             // confirm; shown once a star was chosen
    Object ThankYouNote;
    int c = 0;  // stars chosen
    // Raised when a rating is confirmed; true when it is high enough to open the store page.
    platform::EventList<bool> Rated;
    // Raised when the dialog has hidden itself, a second after the rating.
    platform::EventList<> Closed;

    void OnEnable() override;

    void OnStarsClick(int count);
    void RateUs();
    void Switch();
    void TurnOff();
};

}  // namespace stunt::game
