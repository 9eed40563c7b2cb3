/*
 * Destroys its own object on whichever comes first, the end of a routine begun in Start or a key
 * press seen in Update.
 */
#include "track/destroy_effect.h"

#include "platform/scene/engine.h"
#include "platform/scene/input.h"

namespace stunt::game {

void DestroyEffect::Start() {
    StartRoutine(DestroyAfterLifetime());
}

void DestroyEffect::Update() {
    const platform::Input& input = engine().input();
    using platform::Key;
    // Each effect polls the keys itself, so one press clears all that are running.
    if (input.GetKeyDown(Key::Z) || input.GetKeyDown(Key::X) || input.GetKeyDown(Key::C))
        engine().Destroy(gameObject());
}

platform::Routine DestroyEffect::DestroyAfterLifetime() {
    co_await platform::WaitForSeconds{kLifetime};
    engine().Destroy(gameObject());
}

}  // namespace stunt::game
