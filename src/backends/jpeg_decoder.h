#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/services/image_decoder.h"

namespace stunt::backends {

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);

// Decodes a whole JPEG file held in memory to RGBA8. On failure returns nothing and sets error.
// libjpeg's warnings (a truncated file among them, which it would fill with grey) fail it too.
std::optional<platform::Picture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                            const platform::ImageLimits& limits,
                                            std::string& error);

}  // namespace stunt::backends
