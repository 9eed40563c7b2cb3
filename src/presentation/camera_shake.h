#pragma once

#include <random>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// Shakes an object around its resting local position for the authored time, once; afterwards
// it holds the object at rest for as long as it is enabled.
class CameraShake : public platform::Component {
  public:
    platform::Ref<platform::GameObject> camTransform;  // its own object when not set
    float shakeDuration = 0;                           // seconds left
    float shakeAmount = 0.7f;                          // radius of the displacement
    float decreaseFactor = 1;                          // 1: the time runs down in game seconds
    platform::Vec3 originalPos{};                      // resting local position, taken at enable

    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

  private:
    platform::Vec3 InsideUnitSphere();

    std::mt19937 generator_{std::random_device{}()};
};

}  // namespace stunt::game
