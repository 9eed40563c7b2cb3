#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// A checkpoint: passing it moves the respawn point here and arms the next one. Its object holds
// the trigger collider and, as first child, the marker shown while it is armed.
class CheckPointController : public platform::Component {
  public:
    platform::Ref<platform::GameObject> NextCheckPoint;  // may be empty

    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace stunt::game
