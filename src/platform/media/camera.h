#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace stunt::platform {

class Engine;

// A view into the scene. The main camera is the first enabled camera of the loaded scenes on an
// object tagged "MainCamera".
class Camera : public Component {
  public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.2f, 0.3f, 0.5f, 1};
    int depth = 0;

    static Camera* Main(Engine& engine);
};

}  // namespace stunt::platform
