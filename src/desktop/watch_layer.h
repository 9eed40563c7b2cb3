#pragma once

#include "desktop/front_end_layer.h"

namespace stunt::desktop {

// Watching a recorded run: the run's own taps and inputs are the only ones the game gets, so
// this layer, the first, takes every key, click and touch. Space or P pauses and goes on;
// Escape closes the window. While paused the window keeps drawing the held game and says so.
class WatchLayer : public FrontEndLayer {
  public:
    bool HandleEvent(const SDL_Event& event, const Viewport& viewport) override;
    void Draw(platform::Engine& engine, const Viewport& viewport) override;

    bool paused() const { return paused_; }

  private:
    bool paused_ = false;
};

}  // namespace stunt::desktop
