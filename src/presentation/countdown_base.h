#pragma once

#include "platform/component.h"
#include "platform/event_list.h"
#include "platform/ref.h"
#include "platform/widgets.h"

namespace stunt::game {

// The shared body of the two HUD countdowns: they differ only in the clock they count on.
// Each frame while time is left: text shows the whole seconds left, the circle the fraction
// left; at 0 the text reads "0" and OnComplete runs.
class CountdownBase : public platform::Component {
  public:
    float From = 0;
    platform::Ref<platform::Text> timeText;
    platform::Ref<platform::Image> Circle;
    platform::EventList<> OnStart;
    platform::EventList<> OnComplete;
    float t = 0;

    void OnEnable() override;
    void Update() override;

  protected:
    enum class Clock { Game, Real };
    explicit CountdownBase(Clock clock) : clock_(clock) {}

  private:
    float FrameTime() const;

    Clock clock_;
};

}  // namespace stunt::game
