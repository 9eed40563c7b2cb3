// Authored movements: sampling by time, and the animator that plays one on its object.
#include <gtest/gtest.h>

#include "platform/media/animator.h"
#include "platform/media/motion_clip.h"
#include "support/engine_fixture.h"

namespace stunt {
namespace {

using platform::MotionClip;
using platform::MotionEase;
using platform::MotionWrap;
using platform::Vec3;

MotionClip Rise(MotionWrap wrap, MotionEase ease) {
    MotionClip clip;
    clip.wrap = wrap;
    clip.ease = ease;
    clip.keys = {{0, {0, 0, 0}, {}}, {2, {0, 4, 0}, {}}, {3, {2, 4, 0}, {}}};
    return clip;
}

TEST(MotionClip, SamplesFollowTheKeysTheEaseAndTheWrap) {
    struct Case {
        MotionWrap wrap{};
        MotionEase ease{};
        float time = 0;
        Vec3 offset;
    };
    const Case cases[] = {
        {MotionWrap::Once, MotionEase::Linear, -1, {0, 0, 0}},         // before the start
        {MotionWrap::Once, MotionEase::Linear, 0.5f, {0, 1, 0}},       // a quarter of the rise
        {MotionWrap::Once, MotionEase::Linear, 2, {0, 4, 0}},          // on a key
        {MotionWrap::Once, MotionEase::Linear, 2.5f, {1, 4, 0}},       // the second stretch
        {MotionWrap::Once, MotionEase::Linear, 9, {2, 4, 0}},          // past the end: holds
        {MotionWrap::Once, MotionEase::Smooth, 0.5f, {0, 0.625f, 0}},  // slow off the start
        {MotionWrap::Once, MotionEase::Smooth, 1, {0, 2, 0}},          // the middle is the same
        {MotionWrap::Loop, MotionEase::Linear, 3.5f, {0, 1, 0}},       // starts over
        {MotionWrap::Loop, MotionEase::Linear, 6.5f, {0, 1, 0}},
        {MotionWrap::PingPong, MotionEase::Linear, 3.5f, {1, 4, 0}},  // on its way back
        {MotionWrap::PingPong, MotionEase::Linear, 5.5f, {0, 1, 0}},
        {MotionWrap::PingPong, MotionEase::Linear, 6.5f, {0, 1, 0}},  // and out again
    };
    for (const Case& c : cases) {
        const Vec3 got = Rise(c.wrap, c.ease).Sample(c.time).offset;
        EXPECT_NEAR(got.x, c.offset.x, 1e-4f) << "time " << c.time;
        EXPECT_NEAR(got.y, c.offset.y, 1e-4f) << "time " << c.time;
        EXPECT_NEAR(got.z, c.offset.z, 1e-4f) << "time " << c.time;
    }
}

TEST(MotionClip, TurnsBlendBetweenKeys) {
    MotionClip clip;
    clip.ease = MotionEase::Linear;
    clip.keys = {{0, {}, {}}, {1, {}, platform::Quat::Euler(0, 90, 0)}};
    EXPECT_NEAR(clip.Sample(0.5f).turn.EulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(clip.Running(0.99f));
    EXPECT_FALSE(clip.Running(1.0f));
    clip.wrap = MotionWrap::Loop;
    EXPECT_TRUE(clip.Running(100.0f));
    EXPECT_FALSE(MotionClip{}.Running(0));
}

TEST(Animator, PlaysItsMovementInGameTimeOnlyWhileSwitchedOn) {
    testing::EngineFixture f;
    auto& deck = f.Create("Deck");
    deck.transform().SetPosition({5, 1, 0});
    deck.transform().SetEulerAngles({0, 90, 0});
    auto& anim = deck.AddComponent<platform::Animator>([](platform::Animator& a) {
        a.motion = Rise(MotionWrap::Once, MotionEase::Linear);
        a.SetEnabled(false);
    });
    f.StepSeconds(1);
    EXPECT_EQ(deck.transform().position(), Vec3(5, 1, 0));  // off: still
    anim.SetEnabled(true);
    f.Step(50, platform::Time::kFixedDeltaTime);  // one second of play
    EXPECT_NEAR(anim.motionTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(deck.transform().position().y, 3.0f, 1e-3f);
    anim.SetEnabled(false);
    f.Step(50, platform::Time::kFixedDeltaTime);
    EXPECT_NEAR(deck.transform().position().y, 3.0f, 1e-3f);  // paused where it was
    anim.SetEnabled(true);
    anim.speed = 2;
    f.Step(100, platform::Time::kFixedDeltaTime);  // two seconds at double speed: past the end
    const Vec3 end = deck.transform().position();
    EXPECT_NEAR(end.x, 7.0f, 1e-3f);  // offsets are in the parent's axes, not the deck's
    EXPECT_NEAR(end.y, 5.0f, 1e-3f);
    EXPECT_NEAR(deck.transform().eulerAngles().y, 90.0f, 1e-2f);
}

}  // namespace
}  // namespace stunt
