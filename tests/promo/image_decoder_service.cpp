/*
 * Makes the real picture decoders, logging to the engine's log, and installs them as its decoder
 * service.
 */
#include <memory>

#include "backends/image_decoders.h"
#include "platform/scene/engine.h"

namespace stunt::game::promo_testing {

void AddImageDecoder(platform::Engine& engine) {
    engine.Set<platform::ImageDecoder>(std::make_unique<backends::ImageDecoders>(engine.log()));
}

}  // namespace stunt::game::promo_testing
