#pragma once

#include "platform/media/animator.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// A carrying ramp: driving onto it starts its authored movement and the vehicle rides along as
// its child, behind a barrier for the first seconds; leaving gives the vehicle back to the
// parent it had when the ramp was created.
class movingRamp : public platform::Component {
  public:
    platform::Ref<platform::GameObject> OP;    // the vehicle's old parent; empty: the scene root
    platform::Ref<platform::Animator> anim;    // may be empty
    platform::Ref<platform::GameObject> wall;  // may be empty

    void OnCreate() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    // Scheduled 4 s after each entry: lowers the barrier.
    void activatewall();

  private:
    void TakeParent();
    bool parent_taken_ = false;
};

}  // namespace stunt::game
