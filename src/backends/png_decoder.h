#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/services/image_decoder.h"

namespace stunt::backends {

bool LooksLikePng(std::span<const std::uint8_t> bytes);

// Decodes a whole PNG file held in memory to RGBA8. On failure returns nothing and sets error.
// Any libpng warning fails the decode too: a damaged download must not show as a half picture.
std::optional<platform::Picture> DecodePng(std::span<const std::uint8_t> bytes,
                                           const platform::ImageLimits& limits, std::string& error);

}  // namespace stunt::backends
