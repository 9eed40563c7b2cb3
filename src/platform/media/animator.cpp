#include "platform/media/animator.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::platform {

void Animator::FixedUpdate() {
    if (!motion.Running(motion_time_)) return;
    Transform& t = transform();
    // The pose the object rests in when the movement first plays is what the keys offset.
    if (!rest_taken_) {
        rest_taken_ = true;
        rest_position_ = t.localPosition();
        rest_rotation_ = t.localRotation();
    }
    motion_time_ += engine().time().fixedDeltaTime() * speed;
    const MotionKey key = motion.Sample(motion_time_);
    t.SetLocalPosition(rest_position_ + key.offset);
    t.SetLocalRotation(key.turn * rest_rotation_);
}

}  // namespace stunt::platform
