#pragma once

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"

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
