#pragma once

#include <string>

#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// One level of the gameplay scene's list, set in the scene.
struct LevelData {
    std::string Name;
    int Time = 0;  // time limit, seconds
    // Start pose of the vehicle and the first respawn point.
    platform::Ref<platform::GameObject> StartingPosition;
    int RewardCash = 0;
    // The level's track; from index 30 on it carries a LevelProperties.
    platform::Ref<platform::GameObject> Obj;
};

}  // namespace stunt::game
