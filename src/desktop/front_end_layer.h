#pragma once

#include "desktop/viewport.h"

// SDL's window event, only passed by reference here: the .cpp files include SDL.
union SDL_Event;

namespace stunt::platform {
class Engine;
}

namespace stunt::desktop {

// One part of the desktop front end (widgets, input, sound, ...). The window's loop calls every
// layer in the order they were added:
//   for each window event: HandleEvent, until one returns true (consumed);
//   BeforeFrame, then the engine runs one frame;
//   the 3D scene is drawn, then Draw for each layer (GL context current, depth test off).
class FrontEndLayer {
  public:
    virtual ~FrontEndLayer() = default;
    virtual bool HandleEvent(const SDL_Event& /*event*/, const Viewport& /*viewport*/) {
        return false;
    }
    virtual void BeforeFrame(platform::Engine& /*engine*/, const Viewport& /*viewport*/) {}
    virtual void Draw(platform::Engine& /*engine*/, const Viewport& /*viewport*/) {}
};

}  // namespace stunt::desktop
