#include "track/rb_trigger.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace stunt::game {

void RbTrigger::OnTriggerEnter(platform::Collider& other) {
    // Once loose it stays loose: later touches find the body.
    if (other.tag() != TargetTag || GetComponent<platform::Rigidbody>()) return;
    gameObject().AddComponent<platform::Rigidbody>([](platform::Rigidbody& rb) {
        rb.SetKinematic(false);
        rb.SetMass(10);
        rb.SetDrag(0.1f);
    });
}

}  // namespace stunt::game
