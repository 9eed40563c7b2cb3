/*
 * Looks up text settings by key and parses them at each read. The typed getters accept a value
 * only when the whole text parses, and otherwise return the caller's fallback.
 */
#include "platform/services/settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace stunt::platform {

std::optional<std::string> Settings::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int Settings::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& text = it->second;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "12px" parses as 12 but stops early, so the fallback is
    // returned, as it is for a number too large for int.
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) const {
    auto it = values_.find(key);
    // Empty text is refused here, since strtod would consume nothing, end where the text ends and
    // pass as 0.
    if (it == values_.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    double value = std::strtod(it->second.c_str(), &end);
    // strtod also reads "inf" and "nan", which the finite check turns away.
    if (end != it->second.c_str() + it->second.size() || !std::isfinite(value)) return fallback;
    return value;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return fallback;
}

}  // namespace stunt::platform
