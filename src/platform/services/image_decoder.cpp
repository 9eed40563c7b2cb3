/*
 * Checks a picture's dimensions against the limits and words the refusal.
 */
#include "platform/services/image_decoder.h"

namespace stunt::platform {

std::string CheckImageSize(std::uint32_t width, std::uint32_t height, const ImageLimits& limits) {
    // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0.
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (width > 0 && height > 0 && width <= limits.max_width && height <= limits.max_height &&
        pixels <= limits.max_pixels) {
        return {};
    }
    return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
           ", over the limits";
}

}  // namespace stunt::platform
