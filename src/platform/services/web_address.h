#pragma once

#include <string>
#include <string_view>

#include "platform/services/log.h"
#include "platform/services/settings.h"

namespace stunt::platform {

// An http or https address with a host and no blanks or control characters: what the game
// hands to the address opener.
bool IsWebAddress(std::string_view url);

// The setting under `key` when it is a web address; the fallback when it is absent, and the
// fallback with an error line when it is set to anything else (empty included).
std::string WebAddressSetting(const Settings& settings, Log& log, std::string_view key,
                              std::string_view fallback);

}  // namespace stunt::platform
