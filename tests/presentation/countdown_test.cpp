/*
 * Checks two countdowns that share their behaviour but not their clock: CountDown follows scaled
 * game time, while ResumeTime follows real time and so runs on during a pause. MakeCountdown
 * builds either one with a text, an image and listeners that count into Events. Enabling the
 * object sets the time to From and raises OnStart; running out raises OnComplete. The tests
 * advance quarter-second frames and compare the counts, the text and the fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/count_down.h"
#include "presentation/resume_time.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::Image;
using platform::Text;

// Quarter-second frames add up exactly in float, so a countdown of 3 lands on 0.
constexpr float kQuarter = 0.25f;

// The listeners hold a reference to this, so the tests declare it before the engine fixture, which
// makes it outlive the engine.
struct Events {
    int started = 0;
    int completed = 0;
};

template <class Countdown>
Countdown& MakeCountdown(testing::EngineFixture& f, Events& events, float from) {
    platform::GameObject& hud = f.Create("Countdown");
    Text& text = hud.AddComponent<Text>();
    Image& circle = hud.AddComponent<Image>();
    // Start value and listeners are set in this callback because enabling comes right after it and
    // raises OnStart; a listener added later would miss the first start.
    return hud.AddComponent<Countdown>([&](Countdown& c) {
        c.From = from;
        c.timeText = text;
        c.Circle = circle;
        c.OnStart.AddListener([&events] { ++events.started; });
        c.OnComplete.AddListener([&events] { ++events.completed; });
    });
}

struct ClockCase {
    const char* name;
    bool real_time;  // ResumeTime instead of CountDown
    float time_scale;
    int frames;  // of a quarter second
    int completed;
};

class CountdownClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(CountdownClock, CompletesOnlyOnItsOwnClock) {
    const ClockCase& c = GetParam();
    Events events;
    testing::EngineFixture f;
    f.engine().time().SetTimeScale(c.time_scale);
    if (c.real_time)
        MakeCountdown<ResumeTime>(f, events, 3);
    else
        MakeCountdown<CountDown>(f, events, 3);
    f.Step(c.frames, kQuarter);
    EXPECT_EQ(events.started, 1);
    EXPECT_EQ(events.completed, c.completed);
}

// Eleven quarters make 2.75 s, just short of 3, and twelve make exactly 3. At half speed a frame
// counts 0.125 s of game time, so CountDown needs 24 frames while ResumeTime still needs 12. The
// rows stop on the frame that reaches zero, since one more would raise OnComplete again.
INSTANTIATE_TEST_SUITE_P(
    HudCountdowns, CountdownClock,
    ::testing::Values(ClockCase{"GameTimeRunning_JustShort", false, 1, 11, 0},
                      ClockCase{"GameTimeRunning_ThreeSeconds", false, 1, 12, 1},
                      ClockCase{"GameTimePaused_NeverEnds", false, 0, 400, 0},
                      ClockCase{"GameTimeHalfSpeed_SixSeconds", false, 0.5f, 24, 1},
                      ClockCase{"RealTimePaused_JustShort", true, 0, 11, 0},
                      ClockCase{"RealTimePaused_ThreeSeconds", true, 0, 12, 1},
                      ClockCase{"RealTimeHalfSpeed_ThreeSeconds", true, 0.5f, 12, 1}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(HudCountdown, ShowsWholeSecondsAndTheFractionLeftThenZero) {
    Events events;
    testing::EngineFixture f;
    CountDown& countdown = MakeCountdown<CountDown>(f, events, 3);
    // The text is the remaining time rounded down, so 2.75 shows "2", and the fill is the
    // remaining time divided by From. At zero and below, the fill is no longer updated and keeps
    // its last value, 0.25 / 3.
    struct Frame {
        std::string text;
        float fill;
        int completed;
    };
    // t after each quarter: 2.75 .. 0.25, then exactly 0 (completes), then -0.25, which repeats
    // the completion once; after that nothing happens.
    const std::vector<Frame> frames = {
        {"2", 2.75f / 3, 0}, {"2", 2.5f / 3, 0},  {"2", 2.25f / 3, 0}, {"2", 2.0f / 3, 0},
        {"1", 1.75f / 3, 0}, {"1", 1.5f / 3, 0},  {"1", 1.25f / 3, 0}, {"1", 1.0f / 3, 0},
        {"0", 0.75f / 3, 0}, {"0", 0.5f / 3, 0},  {"0", 0.25f / 3, 0}, {"0", 0.25f / 3, 1},
        {"0", 0.25f / 3, 2}, {"0", 0.25f / 3, 2}, {"0", 0.25f / 3, 2}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        f.Step(1, kQuarter);
        EXPECT_EQ(countdown.timeText->text, frames[i].text);
        EXPECT_FLOAT_EQ(countdown.Circle->fillAmount, frames[i].fill);
        EXPECT_EQ(events.completed, frames[i].completed);
    }
}

TEST(HudCountdown, EveryEnablingRaisesOnStartAndStartsOver) {
    Events events;
    testing::EngineFixture f;
    CountDown& countdown = MakeCountdown<CountDown>(f, events, 3);
    // Fourteen quarters go past both the arrival at 0 and the one repeat, hence two completions.
    f.Step(14, kQuarter);
    ASSERT_EQ(events.completed, 2);
    countdown.gameObject().SetActive(false);
    countdown.gameObject().SetActive(true);
    EXPECT_EQ(events.started, 2);
    // The time is back at 3 as soon as the object is enabled, before any frame has run.
    EXPECT_FLOAT_EQ(countdown.t, 3);
    f.Step(1, kQuarter);
    EXPECT_EQ(countdown.timeText->text, "2");
    EXPECT_EQ(events.completed, 2);
}

TEST(HudCountdown, RestingOnZeroWhilePausedCompletesOnceWhenTimeMovesOn) {
    Events events;
    testing::EngineFixture f;
    f.engine().time().SetTimeScale(0);
    // Counting from 0 leaves out the frame that arrives at zero. Standing still there raises
    // nothing, and the first moving frame takes t to -0.25, so completion comes once, not twice as
    // when counting from 3.
    MakeCountdown<CountDown>(f, events, 0);
    f.Step(30, kQuarter);
    EXPECT_EQ(events.completed, 0);
    f.engine().time().SetTimeScale(1);
    f.Step(10, kQuarter);
    EXPECT_EQ(events.completed, 1);
}

}  // namespace
}  // namespace stunt::game
