#pragma once

#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace stunt::game {

// A timed loader for the boot scene: wired in the scene (a splash animation's end, a button),
// it moves on to the loading screen five seconds of game time later.
class LoadScene : public platform::Component {
  public:
    static constexpr float kWaitSeconds = 5.0f;

    // Each call starts its own wait; two calls request the load twice.
    void LoadNextScene();

  private:
    platform::Routine LoadSceneNew();
};

}  // namespace stunt::game
