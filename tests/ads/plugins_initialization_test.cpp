/*
 * Checks that the ad service's start report sets a static flag that outlives the component and
 * scene that subscribed to it. The component subscribes when it first becomes active, the test
 * raises the report by hand, and then the flag and the log are read. AdsFixture writes the flag
 * first, since a static value carries over between tests.
 */
#include "ads/plugins_initialization.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace stunt::game {
namespace {

TEST(PluginsInitialization, TheReportSetsTheFlagForTheWholeRunEvenAfterItsSceneIsGone) {
    AdsFixture a(false);
    a.f.engine().SetBuildList({
        {"Consent",
         [](platform::Scene& s) {
             s.CreateObject("Plugins").AddComponent<PluginsInitialization>();
         }},
        {"Menu", [](platform::Scene&) {}},
    });
    a.f.engine().LoadSceneImmediately(0);
    EXPECT_EQ(a.ads.InitializedSubscribers(), 1u) << "subscribed when created";

    a.f.engine().LoadScene("Menu");
    a.f.Step();
    EXPECT_FALSE(PluginsInitialization::isPluginInitialized);
    a.ads.RaiseInitialized();
    EXPECT_TRUE(PluginsInitialization::isPluginInitialized);
    EXPECT_TRUE(a.Logged("Plugins Initialized Successfully.....!!!"));

    // A second one in a later scene only adds a subscription; a repeated report changes nothing.
    a.f.engine().LoadScene("Consent");
    a.f.Step();
    // The first subscription outlived its scene, so the second scene brings the count to 2.
    EXPECT_EQ(a.ads.InitializedSubscribers(), 2u);
    a.ads.RaiseInitialized();
    EXPECT_TRUE(PluginsInitialization::isPluginInitialized);
}

TEST(PluginsInitialization, AnInactiveObjectSubscribesOnlyWhenFirstShown) {
    AdsFixture a(false);
    platform::GameObject& plugins = a.f.Create("Plugins");
    // Hidden before the component is added, so that its subscription has to wait for the first
    // showing.
    plugins.SetActive(false);
    plugins.AddComponent<PluginsInitialization>();
    EXPECT_EQ(a.ads.InitializedSubscribers(), 0u);
    plugins.SetActive(true);
    EXPECT_EQ(a.ads.InitializedSubscribers(), 1u);
}

TEST(PluginsInitialization, WithoutAnAdServiceAdsStayOff) {
    testing::EngineFixture f;
    f.Create("Plugins").AddComponent<PluginsInitialization>();
    f.Step();
    EXPECT_FALSE(PluginsInitialization::isPluginInitialized);
    EXPECT_TRUE(f.engine().log().Contains("No ad service; ads stay off"));
}

}  // namespace
}  // namespace stunt::game
