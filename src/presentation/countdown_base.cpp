#include "presentation/countdown_base.h"

#include <cmath>
#include <cstdio>

#include "platform/scene/engine.h"

namespace stunt::game {

void CountdownBase::OnEnable() {
    OnStart.Invoke();
    t = From;
}

void CountdownBase::Update() {
    float dt = FrameTime();
    if (t < 0) return;
    // A countdown resting on exactly 0 completes once more when time moves on, not on every
    // frame in which no time passes (a paused game).
    if (t == 0 && dt <= 0) return;
    t -= dt;
    if (t <= 0) {
        if (timeText) timeText->text = "0";
        OnComplete.Invoke();
        return;
    }
    if (timeText) {
        char digits[48];
        std::snprintf(digits, sizeof digits, "%.0f", std::floor(t));
        timeText->text = digits;
    }
    if (Circle) Circle->fillAmount = t / From;
}

float CountdownBase::FrameTime() const {
    const platform::Time& time = engine().time();
    return clock_ == Clock::Game ? time.deltaTime() : time.unscaledDeltaTime();
}

}  // namespace stunt::game
