#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace stunt::game {

// Turns its object about one of its own axes at `var` turns per second of game time, so a
// paused game holds every spinner.
class Spinner : public platform::Component {
  public:
    float var = 1;

    void Update() override;

  protected:
    Spinner(platform::Vec3 axis, float turns_per_second) : var(turns_per_second), axis_(axis) {}

  private:
    platform::Vec3 axis_;
};

}  // namespace stunt::game
