#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/log.h"
#include "platform/services/settings.h"

namespace stunt::game {

// The outside addresses of the cross-promotion, kept together so a settings file can move both
// without touching code. The pack server has no built-in default: a game without one in its
// settings never reaches out for a pack.
class PromoAddresses {
  public:
    // Setting: base address of the pack server; the pack is <base><application id>.zip.
    static constexpr std::string_view kServerKey = "promo.server_url";
    // Setting: the store's app-details page, ending in "?id=".
    static constexpr std::string_view kStorePageKey = "promo.store_page_url";
    static constexpr std::string_view kDefaultStorePage =
        "https://store.example.com/apps/details?id=";

    // The configured base address if it is an http(s) address ending in "/" with no query or
    // fragment (so the pack name can only extend its path); nothing, with a line saying why,
    // when it is missing or not such an address.
    static std::optional<std::string> ServerBase(const platform::Settings& settings,
                                                 platform::Log& log);
    // The configured store page if it is an http(s) address ending in "?id=", else the default
    // with an error line.
    static std::string StorePage(const platform::Settings& settings, platform::Log& log);

    // An application identifier usable as one file name and one path segment: letters, digits,
    // '.', '_' and '-', not made of dots only.
    static bool IsPlainIdentifier(std::string_view id);
    // Percent-encodes everything but unreserved characters, so a value taken from a file name
    // stays one query value.
    static std::string EncodeQueryValue(std::string_view value);
};

}  // namespace stunt::game
