#pragma once

#include <filesystem>
#include <string>

#include "platform/services/image_decoder.h"

namespace stunt::desktop {

// The picture last drawn into the current GL framebuffer (before it is shown), rows from the
// top. Needs a current GL context.
platform::Picture ReadFramebuffer(int width, int height);

// Writes an RGBA PNG; false with the reason in `error` (the file is then not left half written).
bool WritePng(const std::filesystem::path& file, const platform::Picture& picture,
              std::string& error);

}  // namespace stunt::desktop
