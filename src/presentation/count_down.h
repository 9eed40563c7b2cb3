#pragma once

#include "presentation/countdown_base.h"

namespace stunt::game {

// The starting countdown, in game time: it holds while the game is paused.
class CountDown : public CountdownBase {
  public:
    CountDown() : CountdownBase(Clock::Game) {}
};

}  // namespace stunt::game
