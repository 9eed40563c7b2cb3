/*
 * Samples the browser's gamepads afresh, then passes the first fitting pad's button values to the
 * desktop's trigger code.
 */
#include "pad_triggers.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>

namespace stunt::web {

std::optional<desktop::PadTriggers> ReadPadTriggers() {
    // The status calls below read the snapshot taken here, so sampling has to come first.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return std::nullopt;
    const int pads = emscripten_get_num_gamepads();
    for (int i = 0; i < pads; ++i) {
        EmscriptenGamepadEvent pad{};
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS) continue;
        if (!pad.connected || std::string_view(pad.mapping) != "standard") continue;
        // Clamped to the array's length, so the span cannot run past it.
        const auto buttons = static_cast<std::size_t>(
            std::clamp(pad.numButtons, 0, static_cast<int>(std::size(pad.analogButton))));
        return desktop::TriggersFromButtonValues(
            std::span<const double>(pad.analogButton, buttons));
    }
    return std::nullopt;
}

}  // namespace stunt::web
