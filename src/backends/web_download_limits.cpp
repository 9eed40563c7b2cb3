/*
 * Builds the transfer limits from three settings, starting from the struct's own defaults and
 * replacing each field with a checked value. One lambda does the look-up, the range test and the
 * log line in doubles; the code around it converts to each field's unit.
 */
#include "backends/web_download_limits.h"

#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

namespace stunt::backends {

WebDownloadLimits WebDownloadLimits::Read(const platform::Settings& settings, platform::Log& log) {
    WebDownloadLimits limits;
    auto read = [&](const char* key, double lo, double hi, double fallback) {
        const std::optional<std::string> text = settings.Find(key);
        if (!text) return fallback;
        // The NaN default fails both comparisons below, so text that is no number takes the same
        // logged fallback as a value out of range.
        const double value = settings.GetDouble(key, std::nan(""));
        if (value >= lo && value <= hi) return value;
        log.Error(fmt::format("Settings: {} = {} is not a number from {} to {}; using {}", key,
                              platform::MaskedForLog(*text, 40), lo, hi, fallback));
        return fallback;
    };
    const double deadline = read("web.download.deadline_seconds", 0.1, 3600,
                                 static_cast<double>(limits.deadline.count()) / 1000.0);
    // Seconds in the setting, milliseconds in the field: 2.5 becomes 2500, and the lowest accepted
    // 0.1 becomes 100.
    limits.deadline = std::chrono::milliseconds(std::llround(deadline * 1000));
    limits.low_speed_bytes_per_second =
        static_cast<std::uint32_t>(read("web.download.low_speed_bytes_per_second", 0, 100'000'000,
                                        limits.low_speed_bytes_per_second));
    limits.low_speed_time =
        std::chrono::seconds(std::lround(read("web.download.low_speed_seconds", 1, 3600,
                                              static_cast<double>(limits.low_speed_time.count()))));
    return limits;
}

}  // namespace stunt::backends
