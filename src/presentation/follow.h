#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// Keeps its object on a target along the chosen world axes, plus an offset; the other axes keep
// the object's own coordinate. Optionally glides there, and can freeze once the level is won.
class Follow : public platform::Component {
  public:
    platform::Ref<platform::GameObject> Target;  // the vehicle when not set
    platform::Vec3 Offset{};
    bool FollowX = true;
    bool FollowY = true;
    bool FollowZ = true;
    bool Smooth = false;
    bool ForceStop = false;
    float Smoothspeed = 5;  // share of the gap closed per second of game time, for small steps
    platform::Vec3 destination{};

    void Start() override;
    void Update() override;
};

}  // namespace stunt::game
