/*
 * Widget state changes that notify listeners only when something really changes.
 */
#include "platform/media/widgets.h"

#include <algorithm>
#include <cmath>

namespace stunt::platform {

bool Button::Press() {
    if (!CanPress()) return false;
    onClick.Invoke();
    return true;
}

float Slider::Clamp(float v) const {
    // std::clamp would let NaN through, and since NaN never equals itself, every later SetValue
    // would notify.
    if (std::isnan(v)) return minValue;
    // std::clamp needs ordered bounds, so limits set in reverse are swapped.
    return std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::SetValue(float v) {
    float clamped = Clamp(v);
    if (clamped == value_) return;
    // Stored before the event, so listeners reading value() see the new one.
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
}

void Toggle::SetIsOn(bool on) {
    if (on == is_on_) return;
    is_on_ = on;
    onValueChanged.Invoke(is_on_);
}

}  // namespace stunt::platform
