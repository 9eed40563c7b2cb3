/*
 * Each Crash call starts a routine that detaches the body, lights the fire and may finally destroy
 * this object.
 */
#include "track/crash_controller.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::game {

void CrashController::Crash() {
    StartRoutine(CrashRoutine());
}

platform::Routine CrashController::CrashRoutine() {
    co_await platform::WaitForSeconds{0.05f};
    // With no parent, the body is not among this object's children when that is destroyed below.
    if (body) body->transform().SetParent(nullptr, true);  // keeps its world pose
    if (fire) {
        for (platform::Transform* flame : fire->transform().children())
            flame->gameObject().SetActive(true);
    }
    co_await platform::WaitForSeconds{1};
    if (shouldDestroyGameObject) engine().Destroy(gameObject());
}

}  // namespace stunt::game
