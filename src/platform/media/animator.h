#pragma once

#include <map>
#include <string>

#include "platform/media/motion_clip.h"
#include "platform/scene/component.h"

namespace stunt::platform {

// An animation controller: a named state machine that a front end plays, and an optional
// authored movement of its object that it plays itself. The game switches it on and off and sets
// its parameters; headless runs keep that state. The movement plays in the fixed steps, in game
// time times `speed`, while the animator is on, and goes on from where it was when switched on
// again. It moves the object's local pose, so colliders under a kinematic body on the object
// move in physics with a velocity.
class Animator : public Component {
  public:
    std::string controller;
    std::string state;
    float speed = 1.0f;
    MotionClip motion;

    void Play(std::string state_name) { state = std::move(state_name); }
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void SetTrigger(const std::string& name) { bools_[name] = true; }
    float motionTime() const { return motion_time_; }

    void FixedUpdate() override;

  private:
    std::map<std::string, bool> bools_;
    float motion_time_ = 0;
    bool rest_taken_ = false;
    Vec3 rest_position_;
    Quat rest_rotation_;
};

}  // namespace stunt::platform
