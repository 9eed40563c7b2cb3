#include "presentation/show_time.h"

#include "platform/media/widgets.h"
#include "platform/scene/game_object.h"

namespace stunt::game {
namespace {

// At least two digits, the sign in front of them: -5 reads "-05".
std::string TwoDigits(int value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

void ShowTime::OnEnable() {
    if (auto* label = GetComponent<platform::Text>()) label->text = Format(TimeInSec);
}

std::string ShowTime::Format(int seconds) {
    // Both parts are at most INT_MAX / 60 in size, so negating them cannot overflow.
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

}  // namespace stunt::game
