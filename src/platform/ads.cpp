/*
 * Asks the engine for its ad service; callers test for null.
 */
#include "platform/ads.h"

#include "platform/engine.h"

namespace stunt::platform {

Ads* Ads::Present(Engine& engine) {
    return engine.Get<Ads>();
}

}  // namespace stunt::platform
