#pragma once

#include "platform/scene/component.h"
#include "platform/scene/event_list.h"

namespace stunt::game {

// A blast: boards within its radius that are still fixed become loose bodies and are thrown.
class ApplyForce : public platform::Component {
  public:
    float radius = 5;
    float power = 10;
    platform::EventList<> OnAction;  // after each blast

    // Wired in the scene, for example to a trigger's listeners.
    void Action();
};

}  // namespace stunt::game
