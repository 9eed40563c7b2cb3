#include <gtest/gtest.h>

#include "ads/plugins_initialization.h"
#include "ads/rewarded_video.h"
#include "backends/local_ad_network.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

// The components against the local network: start-up report, pre-load, a video watched while
// the game is paused, one reward, the next video loading; then a network without fill.
TEST(LocalNetworkFlow, AWatchedVideoPaysOnceAndAnEmptyNetworkShowsNoVideo) {
    int rewards = 0;
    testing::EngineFixture f;
    platform::Settings& s = f.engine().settings();
    s.Set("ads.initialization.delay_seconds", "1");
    s.Set("ads.rewarded.load_delay_seconds", "2");
    s.Set("ads.rewarded.seconds", "5");
    backends::LocalAdNetwork& net = backends::LocalAdNetwork::Install(f.engine());
    f.Create("Plugins").AddComponent<PluginsInitialization>();
    net.Initialize(true);
    f.StepSeconds(1.1f);
    ASSERT_TRUE(PluginsInitialization::isPluginInitialized);

    platform::GameObject& no_video = f.Create("NoVideo");
    RewardedVideo& watch = f.Create("Watch").AddComponent<RewardedVideo>([&](RewardedVideo& r) {
        r.index = 5;
        r.NoVideo = no_video;
        r.AfterRewardVideo.AddListener([&rewards] { ++rewards; });
    });
    f.StepSeconds(2.1f);
    watch.showRewardedVideo();
    ASSERT_TRUE(net.fullScreenAd());
    f.engine().time().SetTimeScale(0);
    f.StepSeconds(5.1f);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(no_video.activeSelf());
    EXPECT_EQ(net.rewardedState(5), backends::LocalAdNetwork::RewardedState::Loading)
        << "the reward re-loads";

    f.StepSeconds(2.1f);
    net.SetFillRate(0);
    watch.showRewardedVideo();  // the loaded video plays; the next load finds no fill
    f.StepSeconds(5.1f);
    EXPECT_EQ(rewards, 2);
    f.StepSeconds(2.1f);
    watch.showRewardedVideo();
    EXPECT_TRUE(no_video.activeSelf());
    EXPECT_FALSE(net.fullScreenAd());
    EXPECT_EQ(rewards, 2);
}

}  // namespace
}  // namespace stunt::game
