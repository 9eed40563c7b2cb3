#pragma once

#include <chrono>

namespace stunt::platform {

// A moment of the wall clock in milliseconds since 1970 (UTC). The system clock's nanosecond
// count ends in 2262; this holds every date the game handles with room to spare, so adding a day
// or a year to any of them cannot overflow.
using WallTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The dates the game handles: 0001-01-01 to 9999-12-31.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;
constexpr WallTime kFirstWallTime{std::chrono::sys_days{std::chrono::year{kFirstYear} / 1 / 1}};
constexpr WallTime kLastWallTime{std::chrono::sys_days{std::chrono::year{kLastYear + 1} / 1 / 1} -
                                 std::chrono::milliseconds(1)};
// Within the dates the game handles (in UTC; a local date near either end may be a day out).
constexpr bool InDateRange(WallTime when) {
    return when >= kFirstWallTime && when <= kLastWallTime;
}

}  // namespace stunt::platform
