#pragma once

#include <string>

#include "platform/scene/component.h"

namespace stunt::game {

// A fixed minutes-and-seconds label, "02:05" for 125 seconds, on the text widget of its object.
class ShowTime : public platform::Component {
  public:
    int TimeInSec = 0;

    void OnEnable() override;

    static std::string Format(int seconds);
};

}  // namespace stunt::game
