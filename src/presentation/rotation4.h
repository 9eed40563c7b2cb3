#pragma once

#include "presentation/spinner.h"

namespace stunt::game {

// Spins about its local Y axis, negative direction.
class Rotation4 : public Spinner {
  public:
    Rotation4() : Spinner({0, -1, 0}, 0.2f) {}
};

}  // namespace stunt::game
