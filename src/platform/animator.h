#pragma once

#include <map>
#include <string>

#include "platform/component.h"

namespace stunt::platform {

// An animation controller: a named state machine that a front end plays. The game only switches
// it on and off and sets its parameters; headless runs keep that state.
class Animator : public Component {
  public:
    std::string controller;
    std::string state;
    float speed = 1.0f;

    void Play(std::string state_name) { state = std::move(state_name); }
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void SetTrigger(const std::string& name) { bools_[name] = true; }

  private:
    std::map<std::string, bool> bools_;
};

}  // namespace stunt::platform
