#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// The props of a level of index 30 or above, switched by environment at set-up.
class LevelProperties : public platform::Component {
  public:
    platform::Ref<platform::GameObject> Space;
    platform::Ref<platform::GameObject> Mountain;
    platform::Ref<platform::GameObject> Mountan2;
    platform::Ref<platform::GameObject> City;
    platform::Ref<platform::GameObject> OtherPorps;

    void SetUpEnv(int i);
};

}  // namespace stunt::game
