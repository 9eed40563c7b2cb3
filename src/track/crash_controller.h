#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace stunt::game {

// A wreckable object: Crash breaks its body away, sets it on fire and, unless told otherwise,
// clears the wreck a second later.
class CrashController : public platform::Component {
  public:
    platform::Ref<platform::GameObject> body;  // its transform breaks away; may be empty
    platform::Ref<platform::GameObject> fire;  // its children are the fire effects
    bool shouldDestroyGameObject = true;

    // Called by scene events.
    void Crash();

  private:
    platform::Routine CrashRoutine();
};

}  // namespace stunt::game
