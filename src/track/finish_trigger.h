#pragma once

#include "platform/scene/component.h"
#include "platform/scene/event_list.h"

namespace stunt::game {

// The finish volume: the player's vehicle crossing it completes the level, once.
class FinishTrigger : public platform::Component {
  public:
    float Delay = 6;  // seconds until the result screen; half of it until the event below
    platform::EventList<> OnHittingFinishTrigger;

    void OnTriggerEnter(platform::Collider& other) override;
    // Scheduled by the crossing; raises OnHittingFinishTrigger.
    void Wait();
};

}  // namespace stunt::game
