#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace stunt::content {

// The haze of one environment: on or off, in the colour of its sky at the horizon.
struct FogLook {
    bool on = false;
    platform::Color color;
};

// Turns the scene's fog on for the chosen environment once the level is set up, thick enough
// that the track fades into the sky before the camera's far plane cuts it off, and off again when
// the scene goes, so that the menus stay clear.
class EnvironmentFog : public platform::Component {
  public:
    // What is left of a colour at the far plane: exp(-kFarPlaneDepth^2), about 2 %.
    static constexpr float kFarPlaneDepth = 2.0f;

    std::vector<FogLook> looks;  // by environment number

    void Start() override;
    void OnDestroy() override;
};

}  // namespace stunt::content
