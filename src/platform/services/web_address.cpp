/*
 * Checks the form of web addresses and reads them from settings, so that a malformed setting is
 * logged and replaced by the fallback.
 */
#include "platform/services/web_address.h"

#include <optional>

namespace stunt::platform {

bool IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') return false;  // no host
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string WebAddressSetting(const Settings& settings, Log& log, std::string_view key,
                              std::string_view fallback) {
    std::optional<std::string> value = settings.Find(key);
    if (!value) return std::string(fallback);
    if (IsWebAddress(*value)) return *value;
    // Only a setting that is present but malformed is logged; the fallback itself is returned
    // unchecked.
    log.Error("Setting " + std::string(key) + " must be an http(s) address; using " +
              std::string(fallback));
    return std::string(fallback);
}

}  // namespace stunt::platform
