#pragma once

#include "platform/scene/component.h"

namespace stunt::game {

// Makes the button on its own object click through the sound manager.
class ButtonSound : public platform::Component {
  public:
    void Start() override;
};

}  // namespace stunt::game
