#pragma once

#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/event_list.h"
#include "platform/scene/ref.h"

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
