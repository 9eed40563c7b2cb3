#pragma once

#include "presentation/countdown_base.h"

namespace stunt::game {

// The resume countdown, in real time: it runs while the time scale is still 0.
class ResumeTime : public CountdownBase {
  public:
    ResumeTime() : CountdownBase(Clock::Real) {}
};

}  // namespace stunt::game
