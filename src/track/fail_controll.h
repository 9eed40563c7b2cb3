#pragma once

#include "platform/scene/component.h"

namespace stunt::game {

// The fall volume under the track: it follows the controller's ground point and catches the
// player's vehicle when it has left the track.
class FailControll : public platform::Component {
  public:
    float YOffset = 0;  // how far below the controller's RayHitPoint the volume sits

    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace stunt::game
