#pragma once

#include <chrono>
#include <cstdint>

#include "platform/services/log.h"
#include "platform/services/settings.h"

namespace stunt::backends {

// Every transfer is abandoned, with a log line, once it has not finished by the deadline or
// has stayed below the lowest speed for low_speed_time: a server that trickles or stalls
// never holds a download open.
struct WebDownloadLimits {
    std::chrono::milliseconds deadline{60000};
    std::uint32_t low_speed_bytes_per_second = 1024;
    std::chrono::seconds low_speed_time{15};

    // From the settings web.download.deadline_seconds, web.download.low_speed_bytes_per_second
    // and web.download.low_speed_seconds; a value out of range keeps its default, with a log line.
    static WebDownloadLimits Read(const platform::Settings& settings, platform::Log& log);
};

}  // namespace stunt::backends
