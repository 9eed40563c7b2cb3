#pragma once

#include <filesystem>

#include "platform/services/log.h"
#include "platform/services/settings.h"

namespace stunt::backends {

// Reads a JSON settings file over the built-in defaults. Nested objects become dotted keys
// ({"ads": {"placement": {"3": {"kind": "interstitial"}}}} sets "ads.placement.3.kind");
// strings, numbers and booleans are kept as text. A missing, oversized or malformed file
// changes nothing and writes an error line.
bool LoadSettingsFile(const std::filesystem::path& file, platform::Settings& settings,
                      platform::Log& log);

}  // namespace stunt::backends
