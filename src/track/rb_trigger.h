#pragma once

#include <string>

#include "platform/scene/component.h"

namespace stunt::game {

// Comes loose when something tagged TargetTag touches it: its object gets a body and falls.
class RbTrigger : public platform::Component {
  public:
    std::string TargetTag;

    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace stunt::game
