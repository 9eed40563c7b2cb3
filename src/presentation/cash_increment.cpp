/*
 * Reads an amount from a label and counts up to it over time. Start must run first, since it
 * stores the number and blanks the label. Action then rewinds the progress and arms the count, and
 * Update advances it until the progress passes 1.
 */
#include "presentation/cash_increment.h"

#include <charconv>
#include <string>
#include <system_error>

#include "core/saturating_add.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

// A plain range test, since std::isdigit is undefined for negative char values.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void CashIncrement::Start() {
    number = 0;
    action = false;
    if (auto* label = GetComponent<platform::Text>()) {
        number = ParseAmount(label->text);
        label->text.clear();
    }
}

void CashIncrement::Action(bool a) {
    action = a;
    if (auto* label = GetComponent<platform::Text>()) label->text.clear();
    t = 0;
}

void CashIncrement::Update() {
    // Written as a negation so that a NaN progress also ends the count.
    if (!action || !(t <= 1)) return;
    t += engine().time().deltaTime() / time;
    float factor = Behavior.Evaluate(t);
    if (!(factor >= 0)) factor = 0;  // also a NaN from a curve evaluated at a NaN
    if (factor > 1) factor = 1;
    // In double: a float product near INT_MAX may round above it, and converting that is
    // undefined.
    tempNum = static_cast<int>(static_cast<double>(number) * static_cast<double>(factor));
    if (auto* label = GetComponent<platform::Text>()) label->text = std::to_string(tempNum) + "$";
    // The last step may overshoot 1; the clamp above keeps the amount shown from exceeding number.
    if (t >= 1 && !Reward) OnComplete.Invoke();
}

int CashIncrement::ParseAmount(std::string_view text) {
    int sum = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // A minus sign is skipped like any other non-digit, so the sum is never negative.
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        int piece = 0;
        auto [last, error] = std::from_chars(text.data() + i, text.data() + end, piece);
        if (error == std::errc() && last == text.data() + end) sum = SaturatingAdd(sum, piece);
        i = end;
    }
    return sum;
}

}  // namespace stunt::game
