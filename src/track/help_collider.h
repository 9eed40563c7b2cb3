#pragma once

#include "platform/scene/component.h"
#include "track/stage.h"

namespace stunt::game {

// Marks a hint volume with the stage that follows it; scene data only.
class HelpCollider : public platform::Component {
  public:
    Stage NextState = Stage::None;
};

}  // namespace stunt::game
