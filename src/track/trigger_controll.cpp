/*
 * Ignores entries with another tag, then switches off the first collider found at or below its
 * object, unless told to keep it, before running the listeners.
 */
#include "track/trigger_controll.h"

#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"

namespace stunt::game {

void TriggerControll::OnTriggerEnter(platform::Collider& other) {
    if (other.tag() != targetTag) return;
    if (!keepColliderAfterTrigger) {
        if (auto* volume = gameObject().GetComponentInChildren<platform::Collider>())
            volume->SetEnabled(false);
    }
    OnTrigger.Invoke();
}

}  // namespace stunt::game
