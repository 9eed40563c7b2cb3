#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// Shows (Same) or hides (!Same) its target when enabled; removes the target from the scene when
// disabled, after which it has no target.
class CopyActive : public platform::Component {
  public:
    platform::Ref<platform::GameObject> target;
    bool Same = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace stunt::game
