#pragma once

#include "platform/scene/component.h"

namespace stunt::platform {

// The daily-reward window's place in a scene: when the scene starts, the daily-reward service
// shows its window if a claim is due.
class DailyRewardWindow : public Component {
  public:
    void Start() override;
};

}  // namespace stunt::platform
