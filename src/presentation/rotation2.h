#pragma once

#include "presentation/spinner.h"

namespace stunt::game {

// Spins about its local Y axis, positive direction.
class Rotation2 : public Spinner {
  public:
    Rotation2() : Spinner({0, 1, 0}, 1) {}
};

}  // namespace stunt::game
