#pragma once

#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace stunt::game {

// The loading screen: loads the scene after its own in the background and shows the progress
// on a fill bar. The engine switches to the new scene as soon as it is loaded.
class LoadingScene : public platform::Component {
  public:
    platform::Ref<platform::Image> FillBar;  // filled image, 0 to 1

    void Start() override;

  private:
    // Checks frame by frame, so a paused game (time scale 0) does not hold the load.
    platform::Routine LoadAsync();
};

}  // namespace stunt::game
