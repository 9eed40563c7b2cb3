#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// The vehicle the player drives, for the views that follow it. The level run chooses the
// vehicle and provides it through this interface, so the views need not know the level run.
class PlayerVehicleSource {
  public:
    virtual platform::Ref<platform::GameObject> PlayerVehicle() const = 0;

    // The first active provider in the loaded scenes; null when none is loaded (menus, tests).
    static const PlayerVehicleSource* Find();

  protected:
    ~PlayerVehicleSource() = default;
};

}  // namespace stunt::game
