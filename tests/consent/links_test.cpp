/*
 * Checks how link addresses are picked from settings or built-in defaults, and how a link
 * component passes its address to the engine's opener. The address tests call static lookups
 * directly, while the component test runs in an engine fixture that records opened addresses until
 * a refusing opener replaces the recorder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "consent/consent_addresses.h"
#include "consent/open_url.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

TEST(ConsentAddresses, SettingsOverrideTheDefaultsAndAnythingButAWebAddressFallsBack) {
    struct Case {
        const char* value;  // nullptr: not set
        bool kept;
    } cases[] = {{nullptr, false},
                 {"https://corvex.test/policy?lang=en", true},
                 {"http://corvex.test", true},
                 {"", false},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"https://corvex.test/a b", false}};
    for (const Case& c : cases) {
        // Settings and log are new for each case, so the line count below belongs to that case
        // alone.
        platform::Settings settings;
        platform::Log log;
        log.SetSink({});
        // One value goes under all three keys, and each lookup that refuses it logs once:
        // "javascript:alert(1)" gives three lines, a null none.
        if (c.value) {
            settings.Set("links.privacy.corvex", c.value);
            settings.Set("links.store_url", c.value);
            settings.Set("links.more_apps_url", c.value);
        }
        // Index 1 has to be the Corvex entry, so reordering the table breaks this expectation.
        const std::string expected_privacy =
            c.kept ? c.value : std::string(ConsentAddresses::kPrivacyPages[1].fallback);
        EXPECT_EQ(ConsentAddresses::PrivacyPage(StudioPrivacyPolicy::Corvex, settings, log),
                  expected_privacy);
        EXPECT_EQ(ConsentAddresses::StorePage(settings, log),
                  c.kept ? c.value : std::string(ConsentAddresses::kStorePage.fallback));
        EXPECT_EQ(ConsentAddresses::MoreApps(settings, log),
                  c.kept ? c.value : std::string(ConsentAddresses::kMoreApps.fallback));
        // A value that was set and refused is said in the log; an absent one is not.
        EXPECT_EQ(log.Lines().size(), (c.value && !c.kept) ? 3u : 0u) << (c.value ? c.value : "");
    }
}

TEST(ConsentAddresses, EveryBrandHasItsOwnKeyAndDefaultPage) {
    for (std::size_t i = 0; i < ConsentAddresses::kPrivacyPages.size(); ++i) {
        // Comparing only with earlier entries covers each pair once: entry 2 is checked against 0
        // and 1.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(ConsentAddresses::kPrivacyPages[i].key,
                      ConsentAddresses::kPrivacyPages[j].key);
            EXPECT_NE(ConsentAddresses::kPrivacyPages[i].fallback,
                      ConsentAddresses::kPrivacyPages[j].fallback);
        }
    }
}

// An opener that refuses everything, as the desktop one refuses what is not http(s).
class RefusingOpener : public platform::UrlOpener {
  public:
    bool Open(std::string_view) override { return false; }
};

TEST(OpenURL, OpensItsAddressAndARefusedOneIsDroppedWithALogLine) {
    testing::EngineFixture f;
    auto& link = f.Create("MoreGames").AddComponent<OpenURL>([](OpenURL& o) {
        o.URl = "https://store.test/dev?id=x";
    });
    link.OpenURL1();
    EXPECT_EQ(f.opened().opened(), std::vector<std::string>{"https://store.test/dev?id=x"});

    // The recorded list is checked before this swap; from here on each attempt to open an address
    // fails.
    f.engine().SetUrlOpener(std::make_unique<RefusingOpener>());
    link.OpenURL1();
    EXPECT_TRUE(f.engine().log().Contains("Could not open the address"));
    // The refusing opener is still installed, so the different message shows that an empty address
    // is reported separately from a refused one.
    link.URl.clear();
    link.OpenURL1();
    EXPECT_TRUE(f.engine().log().Contains("No address to open"));
}

}  // namespace
}  // namespace stunt::game
