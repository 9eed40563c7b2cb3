#pragma once

#include <array>
#include <string>
#include <string_view>

#include "consent/studio_privacy_policy.h"
#include "platform/services/log.h"
#include "platform/services/settings.h"

namespace stunt::game {

// The outside addresses of the consent screen and the link buttons, with their built-in
// defaults, all in one table so a settings file can move any of them without touching code.
// A set value that is not an http(s) address falls back to the default with an error line.
class ConsentAddresses {
  public:
    struct Entry {
        std::string_view key;
        std::string_view fallback;
    };
    static constexpr int kBrandCount = 7;

    // One per brand, in the order of StudioPrivacyPolicy.
    static constexpr std::array<Entry, kBrandCount> kPrivacyPages = {{
        {"links.privacy.halden", "https://halden.example.com/privacy-policy"},
        {"links.privacy.corvex", "https://corvex.example.com/privacy-policy"},
        {"links.privacy.yarrow", "https://yarrow.example.com/privacy-policy"},
        {"links.privacy.plinth", "https://plinth.example.com/privacy-policy"},
        {"links.privacy.norrel", "https://norrel.example.com/privacy-policy"},
        {"links.privacy.ostra", "https://ostra.example.com/privacy-policy"},
        {"links.privacy.quillon", "https://quillon.example.com/privacy-policy"},
    }};
    // The game's own store page and the publisher's list of games.
    static constexpr Entry kStorePage = {
        "links.store_url", "https://store.example.com/apps/details?id=com.studio.stuntdriver"};
    static constexpr Entry kMoreApps = {"links.more_apps_url",
                                        "https://store.example.com/apps/developer?id=StuntStudio"};

    // The brand's page; empty for a value outside the brands.
    static std::string PrivacyPage(StudioPrivacyPolicy brand, const platform::Settings& settings,
                                   platform::Log& log);
    static std::string StorePage(const platform::Settings& settings, platform::Log& log);
    static std::string MoreApps(const platform::Settings& settings, platform::Log& log);
};

}  // namespace stunt::game
