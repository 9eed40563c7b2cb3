/*
 * Reads and checks the two configurable addresses of the cross-promotion and prepares the values
 * joined to them. A missing or unsuitable pack server gives no address at all, while the store
 * page falls back to its default. The identifier check covers names used in files and paths, and
 * the encoder covers values placed in a query.
 */
#include "promo/promo_addresses.h"

#include <fmt/format.h>

#include "platform/services/web_address.h"

namespace stunt::game {
namespace {

// Compares ASCII ranges directly, so the answer does not depend on the locale and bytes above 127
// are refused.
bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// An absent setting takes the fallback silently; one that is present but fails the test also logs
// the rule, which is worded to follow "must be".
std::string Checked(const platform::Settings& settings, platform::Log& log, std::string_view key,
                    std::string_view fallback, bool (*valid)(std::string_view),
                    std::string_view rule) {
    std::optional<std::string> value = settings.Find(key);
    if (!value) return std::string(fallback);
    if (valid(*value)) return *value;
    log.Error(fmt::format("Setting {} must be {}; using {}", key, rule, fallback));
    return std::string(fallback);
}

}  // namespace

std::optional<std::string> PromoAddresses::ServerBase(const platform::Settings& settings,
                                                      platform::Log& log) {
    std::optional<std::string> value = settings.Find(kServerKey);
    if (!value) {
        log.Info(fmt::format("Cross-promotion is off: no {} in the settings", kServerKey));
        return std::nullopt;
    }
    const std::string_view url = *value;
    // The pack name is appended directly, so without the final slash it would merge with the last
    // path segment.
    if (platform::IsWebAddress(url) && url.ends_with('/') &&
        url.find_first_of("?#") == std::string_view::npos) {
        return value;
    }
    log.Error(
        fmt::format("Setting {} must be an http(s) address ending in \"/\" without query; the "
                    "cross-promotion is off",
                    kServerKey));
    return std::nullopt;
}

std::string PromoAddresses::StorePage(const platform::Settings& settings, platform::Log& log) {
    return Checked(
        settings, log, kStorePageKey, kDefaultStorePage,
        [](std::string_view url) {
            // The identifier is appended right after "?id="; a '#' earlier in the address would
            // turn it into part of the fragment, which browsers do not send.
            return platform::IsWebAddress(url) && url.ends_with("?id=") &&
                   url.find('#') == std::string_view::npos;
        },
        "an http(s) address ending in \"?id=\"");
}

bool PromoAddresses::IsPlainIdentifier(std::string_view id) {
    // A name such as ".." would pass the character test below, yet it means a directory.
    if (id.empty() || id.find_first_not_of('.') == std::string_view::npos) return false;
    for (char c : id) {
        if (!IsAsciiAlnum(c) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

std::string PromoAddresses::EncodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // Unsigned, so that for bytes above 127 the shift below still gives an index from 0 to 15.
        auto byte = static_cast<unsigned char>(c);
        if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            // A space, byte 0x20, becomes "%20".
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0f]);
        }
    }
    return out;
}

}  // namespace stunt::game
