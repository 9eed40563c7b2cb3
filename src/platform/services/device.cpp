/*
 * Reads the memory size once, at construction, and serves the wall clock. LocalNow goes through
 * Now, so a pinned moment or an offset shows in local dates too.
 */
#include "platform/services/device.h"

#include <unistd.h>

#include <ctime>

namespace stunt::platform {

Device::Device() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long page_size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, which leaves the default of 4096. The cap keeps the cast
    // within int.
    if (pages > 0 && page_size > 0) {
        long long mb = static_cast<long long>(pages) * page_size / (1024LL * 1024);
        system_memory_mb_ = mb > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(mb);
    }
}

WallTime Device::SystemNow() {
    return std::chrono::time_point_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now());
}

WallTime Device::Now() const {
    // A pinned moment is returned as it is, without the offset.
    if (pinned_) return *pinned_;
    return SystemNow() + offset_;
}

LocalDateTime Device::LocalNow() const {
    return ToLocal(Now());
}

LocalDateTime Device::ToLocal(WallTime when) {
    // Whole seconds, rounded down: a moment before 1970 stays on its own second.
    const std::time_t t = std::chrono::floor<std::chrono::seconds>(when).time_since_epoch().count();
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0: 125 and 0 become 2025 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
            tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

}  // namespace stunt::platform
