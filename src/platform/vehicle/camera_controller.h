#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace stunt::platform {

class GameObject;

enum class CameraMode {
    Fixed,         // the camera takes the target's position and rotation every frame
    SmoothFollow,  // the camera trails the target's position and rotation
};

// Moves the camera object it sits on after a target (a view anchor carried by the vehicle).
// Switched on and off by its enabled flag; with no target it leaves the camera where it is.
class CameraController : public Component {
  public:
    CameraMode mode = CameraMode::SmoothFollow;
    Ref<GameObject> target;
    // How quickly smooth follow closes the gap, per second: after t seconds the remaining gap is
    // exp(-damping * t) of what it was, whatever the frame rate.
    float positionDamping = 6.0f;
    float rotationDamping = 6.0f;

    void Update() override;
};

}  // namespace stunt::platform
