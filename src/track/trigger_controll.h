#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/event_list.h"

namespace stunt::game {

// Runs its listeners when something tagged targetTag enters; goes off once unless told to
// keep its volume.
class TriggerControll : public platform::Component {
  public:
    std::string targetTag = "Player";
    platform::EventList<> OnTrigger;
    bool keepColliderAfterTrigger = false;

    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace stunt::game
