#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

namespace stunt::platform {

// Marks the one fixed-camera point of a scene: where the chase camera's fixed mode views from.
// Scene code may move it (jump ramps do).
class FixedCameraPoint : public Component {};

// The vehicle's camera. Third person: follows behind and above the target, smoothly, on scaled
// frame time (it holds still while the game is frozen). Fixed: sits at the scene's fixed-camera
// point and turns to the target. Switching the component off stops it where it is.
class ChaseCamera : public Component {
  public:
    enum class Mode { ThirdPerson, Fixed };

    Ref<GameObject> target;
    Mode mode = Mode::ThirdPerson;
    float distance = 6.5f;
    float height = 2.4f;
    float lookHeight = 1.0f;       // aim this far above the target's origin
    float followSharpness = 6.0f;  // per second: higher follows more tightly
    float turnSharpness = 8.0f;

    void SetMode(Mode m) { mode = m; }
    // Jumps to the follow pose at once (after a respawn, at level start).
    void Snap();
    FixedCameraPoint* fixedPoint() const { return fixed_point_.get(); }

    void Start() override;
    void Update() override;

  private:
    bool Desired(Vec3& position, Vec3& aim);
    Quat Facing(const Vec3& from, const Vec3& aim) const;
    Ref<FixedCameraPoint> fixed_point_;
};

}  // namespace stunt::platform
