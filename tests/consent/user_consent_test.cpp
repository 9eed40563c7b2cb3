/*
 * Runs the consent screen inside a small boot scene and checks what each answer does to the stored
 * preferences, the ad service and the move to the loading screen. BootScene registers a build
 * callback, and Boot loads the scene, which creates the objects and fills the references the tests
 * use. Stored answers, policy and wait time must therefore be set before Boot. After it, tests
 * press buttons or call the component, step game time and read the results from the engine and the
 * ad double.
 */
#include "consent/user_consent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/plugins_initialization.h"
#include "consent/consent_addresses.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "support/ads_double.h"
#include "support/build_order.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::GameObject;
using platform::Scene;
using Op = testing::AdsDouble::Op;

// The boot scene: the ad start-up listener, then the consent screen with its buttons.
struct BootScene {
    explicit BootScene(bool with_ads = true) {
        // The engine takes ownership and the test keeps a plain pointer. Without ads that pointer
        // stays null, so Initializations and LastConsent must not be called.
        if (with_ads) ads = &f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
        // The callback captures this and runs at scene load, so a BootScene must stay where it was
        // constructed.
        f.engine().SetBuildList(
            testing::BuildOrder({{SceneOrder::kBoot, [this](Scene& s) { Build(s); }}}));
    }
    void Build(Scene& s) {
        s.CreateObject("Plugins").AddComponent<PluginsInitialization>();
        GameObject& screen = s.CreateObject("ConsentScreen");
        // Policy and wait are copied each time the scene is built, so a later change only reaches
        // the next Boot.
        UserConsent& c = screen.AddComponent<UserConsent>([this](UserConsent& u) {
            u.Policy = policy;
            u.LoadingWaitTime = wait;
        });
        // The member function pointer lets one helper wire all three buttons. It is captured by
        // value because the parameter is gone when a click arrives.
        auto button = [&](const char* name, void (UserConsent::*call)()) {
            auto& b = screen.CreateChild(name).AddComponent<platform::Button>();
            b.onClick.AddListener([&c, call] { (c.*call)(); });
            return platform::Ref<platform::Button>(b);
        };
        agree = button("Agree", &UserConsent::Ok);
        decline = button("Decline", &UserConsent::No);
        privacy = button("Privacy", &UserConsent::PrivacyPolicy);
        // Each build sets the references again, so after a second Boot they point to the new
        // screen and buttons.
        consent = c;
    }
    // The single step after loading is the extra 1/60 second in the expected times of tests that
    // answer afterwards.
    void Boot() {
        f.engine().LoadSceneImmediately(SceneOrder::kBoot);
        f.Step();
    }
    int Prefs(const char* key) { return f.engine().preferences().GetInt(key); }
    bool Shown() { return consent->gameObject().activeSelf(); }
    int Initializations() { return ads->Count(Op::Initialize); }
    // Needs at least one recorded request, so the tests look at the number of initializations
    // first.
    bool LastConsent() { return ads->Requests().back().consent; }
    const std::string& scene() { return f.engine().activeScene().name(); }
    // Steps until the loading screen is there; the game time at which it came.
    float SecondsUntilLoading() {
        // The limit is 3600 steps, one minute at 60 frames a second, so a loading screen that
        // never comes fails the time check instead of hanging the test.
        for (int i = 0; i < 60 * 60 && scene() != "Loading"; ++i)
            f.Step();
        // This is total game time, not time since the call, so steps made earlier count too.
        return f.engine().time().time();
    }

    StudioPrivacyPolicy policy = StudioPrivacyPolicy::Halden;
    float wait = 5.0f;
    // Declared before the references, so the engine outlives them on destruction.
    testing::EngineFixture f;
    testing::AdsDouble* ads = nullptr;
    platform::Ref<UserConsent> consent;
    platform::Ref<platform::Button> agree, decline, privacy;
};

TEST(UserConsent, StartUpAsksOrStartsTheAdServiceByTheStoredAnswer) {
    struct Case {
        int user_consent, no_ads_allow;
        bool asks;
        bool consent;  // when it does not ask
    } cases[] = {
        {0, 0, true, false},   // first start
        {0, 1, true, false},   // declined last time: asks again
        {1, 0, false, true},   // agreed
        {1, 1, false, false},  // agreed, yet a decline is stored: consent follows "NoAdsAllow"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.user_consent) + "/" + std::to_string(c.no_ads_allow));
        BootScene b;
        // A zero leaves the key unset instead of storing 0, so case 0/0 is a profile with no
        // answer at all.
        if (c.user_consent) b.f.engine().preferences().SetInt("UserConsent", c.user_consent);
        if (c.no_ads_allow) b.f.engine().preferences().SetInt("NoAdsAllow", c.no_ads_allow);
        b.Boot();
        EXPECT_EQ(b.Shown(), c.asks);
        if (c.asks) {
            EXPECT_EQ(b.Initializations(), 0);
            // Sixty seconds is twelve times the default wait, so a countdown started without an
            // answer would show up here.
            b.f.StepSeconds(60);
            EXPECT_EQ(b.scene(), "Boot") << "nothing happens until the player answers";
            EXPECT_EQ(b.Initializations(), 0);
        } else {
            EXPECT_EQ(b.Initializations(), 1);
            EXPECT_EQ(b.LastConsent(), c.consent);
            // With a stored answer the wait begins at start-up, not at a press, so no extra frame
            // is added.
            EXPECT_NEAR(b.SecondsUntilLoading(), 5.0f, 0.05f);
            EXPECT_EQ(b.Initializations(), 1) << "once per run";
        }
    }
}

TEST(UserConsent, AgreeingStartsAdsWithConsentStoresItAndMovesOnAfterTheWait) {
    BootScene b;
    b.Boot();
    EXPECT_TRUE(b.agree->Press());
    EXPECT_EQ(b.Initializations(), 1);
    EXPECT_TRUE(b.LastConsent());
    EXPECT_FALSE(b.Shown());
    EXPECT_EQ(b.Prefs("UserConsent"), 1);
    // Presence is checked apart from the value, to tell a stored 0 from a missing key.
    EXPECT_TRUE(b.f.engine().preferences().HasKey("NoAdsAllow"));
    EXPECT_EQ(b.Prefs("NoAdsAllow"), 0);

    b.ads->RaiseInitialized();
    EXPECT_TRUE(PluginsInitialization::isPluginInitialized);
    // One frame before the press plus the wait gives about 5.017 seconds; the tolerance of 0.05 is
    // three frames.
    EXPECT_NEAR(b.SecondsUntilLoading(), 1.0f / 60 + 5.0f, 0.05f);
}

TEST(UserConsent, DecliningStartsAdsWithoutConsentAndLeavesTheQuestionOpen) {
    BootScene b;
    // A value other than the default shows that the delay follows LoadingWaitTime: about 2.017
    // seconds in all.
    b.wait = 2.0f;
    b.f.engine().preferences().SetInt("NoAdsAllow", 0);  // a stale answer is overwritten
    b.Boot();
    EXPECT_TRUE(b.decline->Press());
    EXPECT_EQ(b.Initializations(), 1);
    EXPECT_FALSE(b.LastConsent());
    EXPECT_FALSE(b.Shown());
    // The missing key is what makes the next start ask again, as in case 0/1 of the start-up test.
    EXPECT_FALSE(b.f.engine().preferences().HasKey("UserConsent"));
    EXPECT_EQ(b.Prefs("NoAdsAllow"), 1);
    EXPECT_NEAR(b.SecondsUntilLoading(), 1.0f / 60 + 2.0f, 0.05f);

    // The next start (the store kept) asks again.
    b.Boot();
    EXPECT_TRUE(b.Shown());
}

TEST(UserConsent, ThePrivacyLinkOpensTheBrandsPageAnyNumberOfTimesAndKeepsTheScreen) {
    BootScene b;
    b.policy = StudioPrivacyPolicy::Quillon;
    b.f.engine().settings().Set("links.privacy.quillon", "https://quillon.test/privacy");
    b.Boot();
    EXPECT_TRUE(b.privacy->Press());
    EXPECT_TRUE(b.privacy->Press());
    EXPECT_EQ(b.f.opened().opened(), (std::vector<std::string>{"https://quillon.test/privacy",
                                                               "https://quillon.test/privacy"}));
    EXPECT_TRUE(b.Shown());
    EXPECT_EQ(b.Initializations(), 0);
    // Ten seconds is twice the default wait, so opening the link has not started the countdown.
    b.f.StepSeconds(10);
    EXPECT_EQ(b.scene(), "Boot");
}

TEST(UserConsent, OpenLinksOpensEachBrandsPageAndTheEmptyAddressBeyondThem) {
    BootScene b;
    b.Boot();
    for (int brand = 0; brand < ConsentAddresses::kBrandCount; ++brand)
        b.consent->OpenLinks(static_cast<StudioPrivacyPolicy>(brand));
    // 7 is the first value past the last brand and -1 lies below the first; both still reach the
    // opener.
    b.consent->OpenLinks(static_cast<StudioPrivacyPolicy>(7));
    b.consent->OpenLinks(static_cast<StudioPrivacyPolicy>(-1));
    const auto& opened = b.f.opened().opened();
    // Seven brands and two values outside the range, in call order, so indexes 7 and 8 belong to
    // the latter.
    ASSERT_EQ(opened.size(), 9u);
    for (std::size_t i = 0; i < ConsentAddresses::kPrivacyPages.size(); ++i)
        EXPECT_EQ(opened[i], ConsentAddresses::kPrivacyPages[i].fallback);
    EXPECT_EQ(opened[7], "");
    EXPECT_EQ(opened[8], "");
}

TEST(UserConsent, WithoutAnAdServiceTheAnswerStillMovesOn) {
    BootScene b(false);
    b.Boot();
    // Called directly, without the button. There is no double to count calls, so the log line
    // shows that the ad start was tried.
    b.consent->Ok();
    EXPECT_TRUE(b.f.engine().log().Contains("No ad service to start"));
    EXPECT_EQ(b.Prefs("UserConsent"), 1);
    EXPECT_NEAR(b.SecondsUntilLoading(), 1.0f / 60 + 5.0f, 0.05f);
}

}  // namespace
}  // namespace stunt::game
