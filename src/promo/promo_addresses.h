#pragma once

#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/settings.h"

namespace stunt::game {

// The outside addresses of the cross-promotion and their built-in defaults, kept together so a
// settings file can move both without touching code.
class PromoAddresses {
  public:
    // Setting: base address of the pack server; the pack is <base><application id>.zip.
    static constexpr std::string_view kServerKey = "promo.server_url";
    static constexpr std::string_view kDefaultServer = "https://promo.example.com/cp/";
    // Setting: the store's app-details page, ending in "?id=".
    static constexpr std::string_view kStorePageKey = "promo.store_page_url";
    static constexpr std::string_view kDefaultStorePage =
        "https://store.example.com/apps/details?id=";

    // The configured base address if it is an http(s) address ending in "/" with no query or
    // fragment (so the pack name can only extend its path), else the default with an error line.
    static std::string ServerBase(const platform::Settings& settings, platform::Log& log);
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
