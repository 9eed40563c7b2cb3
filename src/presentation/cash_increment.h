#pragma once

#include <string_view>

#include "platform/media/animation_curve.h"
#include "platform/scene/component.h"
#include "platform/scene/event_list.h"

namespace stunt::game {

// Counts a cash amount up from zero on the text widget of its object: Start takes the amount out
// of the text and clears it; Action(true) runs the count over `time` seconds of game time,
// shaped by Behavior, and raises OnComplete at the end unless Reward is set.
class CashIncrement : public platform::Component {
  public:
    platform::AnimationCurve Behavior = platform::AnimationCurve::Linear(0, 0, 1, 1);
    bool action = false;
    int number = 0;
    int tempNum = 0;
    float t = 0;
    float time = 1;
    platform::EventList<> OnComplete;
    bool Reward = false;

    // Also run again by the rewards after they rewrite the text.
    void Start() override;
    void Update() override;
    void Action(bool a);

    // The sum of every run of digits in `text` ("1,250$" gives 1 + 250). Runs too long for an
    // int are skipped and the sum stops at the int limit: the text may come from anywhere.
    static int ParseAmount(std::string_view text);
};

}  // namespace stunt::game
