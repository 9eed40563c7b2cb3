/*
 * Turns a brand or a fixed link into the address to open: each method picks an entry of the
 * header's table, and one shared helper looks up its setting with the built-in address as
 * fallback. Nothing is cached, so each call asks the settings again.
 */
#include "consent/consent_addresses.h"

#include "platform/services/web_address.h"

namespace stunt::game {
namespace {

std::string Read(const ConsentAddresses::Entry& entry, const platform::Settings& settings,
                 platform::Log& log) {
    return platform::WebAddressSetting(settings, log, entry.key, entry.fallback);
}

}  // namespace

std::string ConsentAddresses::PrivacyPage(StudioPrivacyPolicy brand,
                                          const platform::Settings& settings, platform::Log& log) {
    // The brand comes from scene data as a number; never index with one outside the table.
    const int index = static_cast<int>(brand);
    // With seven brands 6 is the last index; -1 or 7 returns an empty string before any setting is
    // read.
    if (index < 0 || index >= kBrandCount) return {};
    return Read(kPrivacyPages[static_cast<std::size_t>(index)], settings, log);
}

std::string ConsentAddresses::StorePage(const platform::Settings& settings, platform::Log& log) {
    return Read(kStorePage, settings, log);
}

std::string ConsentAddresses::MoreApps(const platform::Settings& settings, platform::Log& log) {
    return Read(kMoreApps, settings, log);
}

}  // namespace stunt::game
