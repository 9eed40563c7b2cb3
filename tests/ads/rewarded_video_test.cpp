/*
 * Raises video completions by hand and checks who is rewarded, how often, and what is loaded next.
 * Enabling a component or requesting a show clears its latch; the next completion sets the latch
 * and runs the reward callbacks, and further ones only load again. A completion reaches every
 * subscribed component whatever its placement, so the latch and the enabled state decide who pays.
 * The remaining tests cover a press when nothing can be played: no network, no fill or no service.
 */
#include "ads/rewarded_video.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads_fixture.h"

namespace stunt::game {
namespace {

// A watch button with its 'no video' object; rewards are counted outside the engine, whose
// shutdown still runs hooks.
class Rewarded : public ::testing::Test {
  protected:
    // The listener keeps a reference to the counter, so the counter passed in must outlive the
    // component.
    RewardedVideo& AddWatch(const std::string& name, int& rewards, int index = 5) {
        platform::GameObject& no_video = a.f.Create(name + "NoVideo");
        return a.f.Create(name).AddComponent<RewardedVideo>([&](RewardedVideo& r) {
            r.index = index;
            r.NoVideo = no_video;
            r.AfterRewardVideo.AddListener([&rewards] { ++rewards; });
        });
    }

    // Declared before the fixture: members are destroyed in reverse order, so the counters outlive
    // the listeners that refer to them.
    int rewards = 0;
    int other_rewards = 0;
    AdsFixture a;
};

TEST_F(Rewarded, OneRewardPerShowRequestAndEachCompletionReloads) {
    RewardedVideo& watch = AddWatch("Watch", rewards);
    a.ads.SetRewardedAvailable(true);
    watch.showRewardedVideo();
    EXPECT_EQ(a.ads.Count(Op::ShowRewarded, 5), 1);

    a.ads.RaiseRewardedCompleted();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(watch.isRewarded);
    EXPECT_TRUE(a.Logged("Reward Given"));
    // Cleared so that the check below can find the line only if a second reward is given.
    a.f.engine().log().Clear();

    // A second completion without a new show request only loads the next video.
    a.ads.ClearRequests();
    a.ads.RaiseRewardedCompleted();
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(a.Logged("Reward Given"));
    EXPECT_EQ(a.ads.Count(Op::LoadRewarded, 5), 1);

    // The new request clears the latch, so the next completion pays again and the total becomes 2.
    watch.showRewardedVideo();
    a.ads.RaiseRewardedCompleted();
    EXPECT_EQ(rewards, 2);
}

TEST_F(Rewarded, TheLatchIsSetBeforeTheCallbacksRun) {
    RewardedVideo& watch = AddWatch("Watch", rewards);
    bool latched_in_callback = false;
    watch.AfterRewardVideo.AddListener([&] {
        latched_in_callback = watch.isRewarded;
        // Re-enters the component from its own reward. If the latch were set after the callbacks,
        // this would pay again and recurse without end.
        a.ads.RaiseRewardedCompleted();  // a callback that completes another video
    });
    // No show request is needed first, because enabling left the latch clear.
    a.ads.RaiseRewardedCompleted();
    EXPECT_TRUE(latched_in_callback);
    EXPECT_EQ(rewards, 1);
}

TEST_F(Rewarded, ACompletionAfterDisablingFiresNothing) {
    RewardedVideo& watch = AddWatch("Watch", rewards);
    watch.gameObject().SetActive(false);
    // Disabling withdraws the subscription, so the completion below neither pays nor loads.
    EXPECT_EQ(a.ads.RewardedSubscribers(), 0u);
    a.ads.ClearRequests();
    a.ads.RaiseRewardedCompleted();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(a.ads.Count(Op::LoadRewarded), 0);

    watch.gameObject().SetActive(true);
    a.ads.RaiseRewardedCompleted();
    EXPECT_EQ(rewards, 1) << "subscribed again, latch cleared";
}

TEST_F(Rewarded, EveryEnabledComponentWithAClearLatchFiresOnOneCompletion) {
    AddWatch("Double", rewards, 5);
    AddWatch("Continue", other_rewards, 2);
    a.ads.RaiseRewardedCompleted();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(other_rewards, 1);
    // Each placement is loaded twice, once on enabling and once after the completion.
    EXPECT_EQ(a.ads.Count(Op::LoadRewarded, 5), 2);
    EXPECT_EQ(a.ads.Count(Op::LoadRewarded, 2), 2);
}

TEST_F(Rewarded, AComponentDisabledByAnEarlierRewardOfTheSameCompletionFiresNothing) {
    RewardedVideo& first = AddWatch("First", rewards);
    RewardedVideo& second = AddWatch("Second", other_rewards);
    // Disables the second component while the completion is still being delivered, before its own
    // turn comes.
    first.AfterRewardVideo.AddListener([&] { second.SetEnabled(false); });
    a.ads.RaiseRewardedCompleted();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(other_rewards, 0);
}

TEST(RewardedNoVideo, IsShownWhenNoVideoCanBePlayedAndHiddenOnTheNextEnable) {
    struct Case {
        std::string name;
        platform::NetworkReachability reachability;
        bool available;
    };
    // Each case fails on one condition alone: the first has a video but no network, the second a
    // network but no video.
    const Case cases[] = {
        {"no network", platform::NetworkReachability::NotReachable, true},
        {"no fill", platform::NetworkReachability::ViaCarrierData, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsFixture b;
        int count = 0;
        platform::GameObject& no_video = b.f.Create("NoVideo");
        RewardedVideo& watch =
            b.f.Create("Watch").AddComponent<RewardedVideo>([&](RewardedVideo& r) {
                r.index = 5;
                r.NoVideo = no_video;
                r.AfterRewardVideo.AddListener([&count] { ++count; });
            });
        EXPECT_FALSE(no_video.activeSelf()) << "hidden when enabled";
        b.f.engine().device().SetReachability(c.reachability);
        b.ads.SetRewardedAvailable(c.available);

        watch.showRewardedVideo();
        EXPECT_TRUE(no_video.activeSelf());
        EXPECT_EQ(b.ads.Count(Op::ShowRewarded), 0);
        EXPECT_FALSE(b.Logged("Show Video Press"));
        b.f.Step();
        EXPECT_TRUE(no_video.activeSelf()) << "stays until the component is next enabled";

        // Toggling the component without its object is enough to hide the notice and clear the
        // latch.
        watch.SetEnabled(false);
        watch.SetEnabled(true);
        EXPECT_FALSE(no_video.activeSelf());
        b.ads.RaiseRewardedCompleted();  // fired only by clearing the latch on enable
        EXPECT_EQ(count, 1);
    }
}

TEST(RewardedVideoAlone, WithoutNoVideoOrAServiceThePressDoesNothing) {
    testing::EngineFixture f;
    // Set so that the missing service, and not the start gate, is what stops the press.
    PluginsInitialization::isPluginInitialized = true;
    RewardedVideo& watch = f.Create("Watch").AddComponent<RewardedVideo>();
    watch.showRewardedVideo();
    watch.GiveReward();
    EXPECT_TRUE(f.engine().log().Contains("No ad service; no rewarded video"));
    EXPECT_FALSE(f.engine().log().Contains("Show Video Press"));
}

}  // namespace
}  // namespace stunt::game
