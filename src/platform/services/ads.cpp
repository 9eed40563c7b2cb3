/*
 * Looks up the ad service in the engine by type.
 */
#include "platform/services/ads.h"

#include "platform/scene/engine.h"

namespace stunt::platform {

Ads* Ads::Present(Engine& engine) {
    return engine.Get<Ads>();
}

}  // namespace stunt::platform
