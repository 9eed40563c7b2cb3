#pragma once

#include <cstdint>
#include <limits>

namespace stunt::game {

// Cash and XP sums stop at the 32-bit limits: a huge reward must not wrap a rich player's cash
// into debt (and signed overflow is undefined).
constexpr std::int32_t SaturatingAdd(std::int32_t value, std::int64_t delta) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // delta is clamped first so that the sum below cannot overflow 64 bits either.
    if (delta > kMax - kMin) delta = kMax - kMin;
    if (delta < kMin - kMax) delta = kMin - kMax;
    std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    if (sum > kMax) return static_cast<std::int32_t>(kMax);
    if (sum < kMin) return static_cast<std::int32_t>(kMin);
    return static_cast<std::int32_t>(sum);
}

}  // namespace stunt::game
