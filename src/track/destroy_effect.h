#pragma once

#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace stunt::game {

// A short-lived effect: gone 2 s of game time after it starts, or at once on Z, X or C.
class DestroyEffect : public platform::Component {
  public:
    static constexpr float kLifetime = 2;

    void Start() override;
    void Update() override;

  private:
    platform::Routine DestroyAfterLifetime();
};

}  // namespace stunt::game
