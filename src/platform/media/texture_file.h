#pragma once

#include <filesystem>

#include "platform/media/material.h"

namespace stunt::platform {

class Engine;

// A texture decoded from a PNG or JPEG file of the data directory (a path relative to it, kept
// inside it), named after the file; nothing when the file is missing or cannot be decoded, or
// when the engine has no FileSystem or ImageDecoder service (with a log line).
TexturePtr LoadTextureFile(Engine& engine, const std::filesystem::path& relative);

}  // namespace stunt::platform
