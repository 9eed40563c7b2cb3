/*
 * Searches the loaded scenes for the main camera.
 */
#include "platform/media/camera.h"

#include "platform/scene/engine.h"

namespace stunt::platform {

Camera* Camera::Main(Engine& engine) {
    Camera* found = nullptr;
    engine.VisitLoaded(false, [&](GameObject& o) {
        if (o.CompareTag("MainCamera")) {
            Camera* c = o.GetComponent<Camera>();
            // A tagged object without an enabled camera leaves `found` null, so the search goes on
            // past it.
            if (c && c->isActiveAndEnabled()) found = c;
        }
        return found == nullptr;
    });
    return found;
}

}  // namespace stunt::platform
