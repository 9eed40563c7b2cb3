#pragma once

#include "presentation/spinner.h"

namespace stunt::game {

// Spins about its local Z axis, positive direction.
class Rotation : public Spinner {
  public:
    Rotation() : Spinner({0, 0, 1}, 1) {}
};

}  // namespace stunt::game
