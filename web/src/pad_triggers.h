#pragma once

#include <optional>

#include "desktop/control_schemes_device.h"

namespace stunt::web {

// The triggers of the first gamepad in the standard layout, from the browser's Gamepad API:
// SDL passes a browser's triggers on only as pressed or not, while the API has how far each is
// pulled. Empty while no such pad is plugged in.
std::optional<desktop::PadTriggers> ReadPadTriggers();

}  // namespace stunt::web
