#pragma once

#include "platform/scene/component.h"

namespace stunt::game {

// Contact with this object's collider at speed costs the player's vehicle health, at most once
// per cool-down.
class DamageControl : public platform::Component {
  public:
    static constexpr float kMinSpeed = 15;    // km/h; only faster contacts hurt
    static constexpr float kCoolDown = 0.5f;  // seconds between two hits

    void Update() override;
    void OnCollisionStay(const platform::Collision& collision) override;

  private:
    bool flag = true;  // damage may be taken now
    float t = 0;       // seconds left of the cool-down
};

}  // namespace stunt::game
