/*
 * Tests the level clock both as static state set by hand and as a countdown driven frame by frame
 * through GameplayFixture. TimeSystem keeps time, TotalTime and check as statics that outlive a
 * test, so the grants test calls Reset() first and the LevelTimer tests build their own fixture,
 * which loads 90 seconds or options.levelTime. The clock stays stopped until StartRun(), so a
 * countdown test must call that before stepping.
 */
#include "levelrun/time_system.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "support/gameplay_fixture.h"

namespace stunt::game {
namespace {

using testing::GameplayFixture;

TEST(TimeFormat, MinutesAndSecondsTruncatedTowardZero) {
    struct Case {
        float seconds;
        const char* text;
    };
    // The texts follow from cutting to whole seconds, then splitting by 60 with the sign kept:
    // -61.5 becomes -61, then -1 and -1. 1e30 is held at the largest int, 2147483647 = 35791394 *
    // 60 + 7, and NaN reads as zero.
    const Case cases[] = {
        {89.99f, "01:29"},      {59.9f, "00:59"},
        {0.4f, "00:00"},        {-0.02f, "00:00"},
        {-0.99f, "00:00"},      {65, "01:05"},
        {6000, "100:00"},       {-61.5f, "-01:-01"},
        {1e30f, "35791394:07"}, {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeSystem::Format(c.seconds), c.text) << c.seconds;
}

TEST(TimeSystem, GrantsAddUpAndTheTimeTakenIsTheirSumMinusWhatIsLeft) {
    TimeSystem::Reset();
    EXPECT_TRUE(TimeSystem::check);
    TimeSystem::SetTime(90);
    TimeSystem::time = 25;
    EXPECT_FLOAT_EQ(TimeSystem::timeConsumed(), 65);
    // The total becomes 90 + 120 = 210 and exactly 120 is left, not 119.98, so the time taken is
    // 90 without the extra 0.02.
    TimeSystem::time = -0.02f;
    TimeSystem::TimeStopResume(false);
    TimeSystem::SetTime(120);  // the overrun is dropped
    EXPECT_TRUE(TimeSystem::check);
    EXPECT_FLOAT_EQ(TimeSystem::TotalTime, 210);
    EXPECT_FLOAT_EQ(TimeSystem::time, 120);
    EXPECT_FLOAT_EQ(TimeSystem::timeConsumed(), 90);
}

TEST(LevelTimer, LoadedButStoppedUntilTheCountdownStartsTheRun) {
    GameplayFixture game;
    EXPECT_FLOAT_EQ(TimeSystem::time, 90);
    EXPECT_FLOAT_EQ(TimeSystem::TotalTime, 90);
    EXPECT_FALSE(TimeSystem::check);
    game.StepSeconds(2);
    EXPECT_FLOAT_EQ(TimeSystem::timeConsumed(), 0);
    EXPECT_EQ(game.ui().TimeText->text, "");

    game.StartRun();
    EXPECT_TRUE(TimeSystem::check);
    EXPECT_EQ(game.ui().TimeText->text, "");  // the run starts after this frame's count
    game.Step();
    // The frame's time comes off before the text is written.
    EXPECT_EQ(game.ui().TimeText->text, "01:29");
    EXPECT_EQ(TimeSystem::timeFormat, "01:29");
    EXPECT_GT(TimeSystem::timeConsumed(), 0);
}

TEST(LevelTimer, TheFrameThatCrossesZeroWritesTheTextThenOpensTheOfferAndStops) {
    GameplayFixture::Options options;
    options.levelTime = 1;
    GameplayFixture game(options);
    game.StartRun();
    game.StepSeconds(0.99f);
    EXPECT_FALSE(game.ui().WatchVideoScreen->activeSelf());
    EXPECT_TRUE(TimeSystem::check);
    // About 0.01 s was left of the one-second level, so this step crosses zero and leaves a small
    // negative rest that must then stay put.
    game.StepSeconds(0.02f);
    EXPECT_LE(TimeSystem::time, 0);
    EXPECT_GT(TimeSystem::time, -1);
    EXPECT_EQ(game.ui().TimeText->text, "00:00");
    EXPECT_TRUE(game.ui().WatchVideoScreen->activeSelf());
    EXPECT_FALSE(TimeSystem::check);
    float left = TimeSystem::time;
    game.StepSeconds(1);
    EXPECT_FLOAT_EQ(TimeSystem::time, left);
}

TEST(LevelTimer, StopsAtZeroEvenWhenTheOfferStaysShut) {
    GameplayFixture::Options options;
    options.levelTime = 1;
    GameplayFixture game(options);
    game.StartRun();
    // With this offer already open, running out of time must still stop the clock but must not
    // open the video screen as well.
    game.main().ReHealthByVideo();  // the health offer holds the clock
    TimeSystem::check = true;       // as if something had resumed it
    game.StepSeconds(1.1f);
    EXPECT_FALSE(TimeSystem::check);
    EXPECT_FALSE(game.ui().WatchVideoScreen->activeSelf());
    EXPECT_TRUE(game.ui().HealthVideo->activeSelf());
}

TEST(LevelTimer, ScaledTimeZeroFreezesTheClock) {
    GameplayFixture game;
    game.StartRun();
    game.Step();
    float left = TimeSystem::time;
    game.engine().time().SetTimeScale(0);
    game.StepSeconds(1);
    EXPECT_FLOAT_EQ(TimeSystem::time, left);
}

}  // namespace
}  // namespace stunt::game
