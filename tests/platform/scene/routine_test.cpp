/*
 * Steps the engine frame by frame and checks on which frame coroutine waits resume, when scheduled
 * calls run, and how fixed steps and the scaled, unscaled and real clocks move together. A test
 * sets up components through the fixture, advances it by frames or seconds, then reads what the
 * components recorded. Waiter carries a routine body given by the test and starts it from Start,
 * so nothing runs until the first step. Frames count from 1, and a wait begun in frame 1 ends in
 * frame 2 at the earliest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_fixture.h"

namespace stunt::platform {
namespace {

using testing::EngineFixture;

// Counts the frames until each kind of wait ends.
struct Waiter : Component {
    std::vector<std::uint64_t> resumed_at;  // frame counts
    // A lambda coroutine reaches its captures through the closure object, which the coroutine
    // frame does not copy. Keeping the closure here keeps the captures valid while the component
    // lives; a temporary closure would leave them dangling after the first wait.
    std::function<Routine(Waiter&)> body;
    void Start() override { StartRoutine(body(*this)); }
    void Mark() { resumed_at.push_back(engine().time().frameCount()); }
};

// The body is handed over in the AddComponent callback so that it is in place before Start calls
// it; an empty std::function would throw there.
Waiter& AddWaiter(EngineFixture& f, std::function<Routine(Waiter&)> body) {
    return f.Create("W").AddComponent<Waiter>([&](Waiter& w) { w.body = std::move(body); });
}

// A wait of half a second of scaled time and one of real time, each marking when it ends.
struct Waits {
    Waiter& scaled;
    Waiter& real;
};
Waits HalfSecondWaits(EngineFixture& f) {
    Waiter& scaled = AddWaiter(f, [](Waiter& self) -> Routine {
        co_await WaitForSeconds{0.5f};
        self.Mark();
    });
    Waiter& real = AddWaiter(f, [](Waiter& self) -> Routine {
        co_await WaitForRealSeconds{0.5f};
        self.Mark();
    });
    return {scaled, real};
}

// Counts the fixed steps it is given.
struct StepCounter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

struct WaitCase {
    const char* name;
    float seconds;
    bool real_time;
    std::uint64_t expected_frame;  // started in frame 1 at 60 frames per second
};

class WaitTable : public ::testing::TestWithParam<WaitCase> {};

// The routine starts in frame 1, so a wait of 0.5 s is 30 frames of 1/60 s and ends in frame 31.
// Zero and negative waits still give up the rest of their frame.
TEST_P(WaitTable, EndsOnTheFirstFrameAtOrPastItsTime) {
    const WaitCase& c = GetParam();
    EngineFixture f;
    Waiter& w = AddWaiter(f, [c](Waiter& self) -> Routine {
        if (c.real_time) {
            co_await WaitForRealSeconds{c.seconds};
        } else {
            co_await WaitForSeconds{c.seconds};
        }
        self.Mark();
    });
    f.Step(120);
    ASSERT_EQ(w.resumed_at.size(), 1u);
    EXPECT_EQ(w.resumed_at[0], c.expected_frame);
}

// OneFrameExactly is the boundary: a clock that has just reached the due time counts as past it,
// so rounding must not push the end to frame 3.
INSTANTIATE_TEST_SUITE_P(Routines, WaitTable,
                         ::testing::Values(WaitCase{"ZeroEndsNextFrame", 0, false, 2},
                                           WaitCase{"NegativeEndsNextFrame", -1, false, 2},
                                           WaitCase{"HalfSecond", 0.5f, false, 31},
                                           WaitCase{"OneFrameExactly", 1.0f / 60, false, 2},
                                           WaitCase{"RealHalfSecond", 0.5f, true, 31}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, TimeScaleZeroHoldsScaledWaitsWhileRealTimeWaitsRunOn) {
    EngineFixture f;
    auto [scaled, real] = HalfSecondWaits(f);
    // Routines start in a stepped frame, so this step gets both waits under way before time is
    // stopped.
    f.Step();
    f.engine().time().SetTimeScale(0);
    f.StepSeconds(2);
    EXPECT_TRUE(scaled.resumed_at.empty());
    EXPECT_EQ(real.resumed_at.size(), 1u);
    f.engine().time().SetTimeScale(1);
    // The two held seconds took nothing off the scaled wait, so it still needs its whole half
    // second here.
    f.StepSeconds(0.5f);
    EXPECT_EQ(scaled.resumed_at.size(), 1u);
}

TEST(Routines, NextFrameLoopResumesOncePerFrame) {
    EngineFixture f;
    Waiter& w = AddWaiter(f, [](Waiter& self) -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame{};
            self.Mark();
        }
    });
    f.Step(10);
    EXPECT_EQ(w.resumed_at, (std::vector<std::uint64_t>{2, 3, 4}));
}

TEST(Routines, InnerRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    std::vector<std::string> log;
    EngineFixture f;
    struct Nested : Component {
        std::vector<std::string>* log = nullptr;
        void Start() override { StartRoutine(Outer()); }
        Routine Inner() {
            log->push_back("inner start");
            co_await WaitForSeconds{0.1f};
            log->push_back("inner end");
        }
        Routine Outer() {
            log->push_back("outer start");
            // Awaiting another routine starts it at once, in the same frame, so one step already
            // logs "inner start". Outer then stays suspended through Inner's own wait.
            co_await Inner();
            log->push_back("outer end");
        }
    };
    f.Create("N").AddComponent<Nested>([&](Nested& n) { n.log = &log; });
    f.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    f.StepSeconds(0.2f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST(Routines, StopWhenTheObjectIsHiddenButNotWhenTheComponentIsDisabled) {
    EngineFixture f;
    auto forever = [](Waiter& self) -> Routine {
        while (true) {
            co_await NextFrame{};
            self.Mark();
        }
    };
    Waiter& disabled = AddWaiter(f, forever);
    Waiter& hidden = AddWaiter(f, forever);
    f.Step(2);
    disabled.SetEnabled(false);
    hidden.gameObject().SetActive(false);
    f.Step(3);
    // Both mark once in frame 2. The disabled one goes on through frames 3 to 5 and reaches 4,
    // while the hidden one stays at 1.
    EXPECT_EQ(disabled.resumed_at.size(), 4u);
    EXPECT_EQ(hidden.resumed_at.size(), 1u);
    hidden.gameObject().SetActive(true);
    f.Step(3);
    EXPECT_EQ(hidden.resumed_at.size(), 1u) << "a hidden object's routines do not come back";
    // The routine left is the disabled component's; the hidden object's routine was removed, not
    // paused.
    EXPECT_EQ(f.engine().routines().size(), 1u);
}

TEST(Routines, DestroyedOwnerEndsItsRoutinesAndItsLocalsAreReleased) {
    EngineFixture f;
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    Waiter& w = AddWaiter(f, [token = std::move(token)](Waiter& self) -> Routine {
        // This copy lives in the coroutine frame and the test keeps only the weak watch, so watch
        // expires only when both the suspended frame and the closure in the component have been
        // destroyed.
        auto held = token;  // NOLINT(performance-unnecessary-copy-initialization): watched
        co_await WaitForSeconds{10};
        self.Mark();
    });
    f.Step();
    EXPECT_FALSE(watch.expired());
    f.engine().Destroy(w.gameObject());
    f.Step();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(f.engine().routines().size(), 0u);
}

TEST(Routines, StopRoutineEndsOnlyThatOne) {
    EngineFixture f;
    struct Two : Component {
        int a = 0, b = 0;
        RoutineId first = 0;
        void Start() override {
            first = StartRoutine(Count(a));
            StartRoutine(Count(b));
        }
        // The coroutine frame stores n as a reference, so it must name something that outlives the
        // routine; here it is a member of the component that owns the routine.
        Routine Count(int& n) {
            while (true) {
                co_await NextFrame{};
                ++n;
            }
        }
    };
    Two& two = f.Create("T").AddComponent<Two>();
    f.Step(3);
    two.StopRoutine(two.first);
    f.Step(3);
    // Counting begins in frame 2, so both stand at 2 after frame 3; only b goes on through frames
    // 4 to 6 and reaches 5.
    EXPECT_EQ(two.a, 2);
    EXPECT_EQ(two.b, 5);
}

TEST(Routines, WaitUntilChecksOnEachLaterFrame) {
    EngineFixture f;
    bool open = false;
    Waiter& w = AddWaiter(f, [&open](Waiter& self) -> Routine {
        co_await WaitUntil{[&open] { return open; }};
        self.Mark();
    });
    f.Step(5);
    // The flag changes between frames 5 and 6, so the wait ends in frame 6, and frame 7 shows that
    // it marks only once.
    open = true;
    f.Step(2);
    EXPECT_EQ(w.resumed_at, (std::vector<std::uint64_t>{6}));
}

TEST(ScheduledCalls, RunAfterTheObjectWasHiddenAndAreDroppedWithIt) {
    EngineFixture f;
    int hidden_calls = 0;
    int destroyed_calls = 0;
    struct Caller : Component {};
    Caller& hidden = f.Create("H").AddComponent<Caller>();
    Caller& destroyed = f.Create("D").AddComponent<Caller>();
    hidden.Invoke([&] { ++hidden_calls; }, 0.5f);
    destroyed.Invoke([&] { ++destroyed_calls; }, 0.5f);
    f.Step();
    // Unlike a routine, a scheduled call outlasts the hiding of its object; destruction drops it.
    // Both changes come well before the calls fall due.
    hidden.gameObject().SetActive(false);
    f.engine().Destroy(destroyed.gameObject());
    f.StepSeconds(1);
    EXPECT_EQ(hidden_calls, 1);
    EXPECT_EQ(destroyed_calls, 0);
}

TEST(ScheduledCalls, RunInDueOrderAreHeldByTimeScaleAndCanBeCancelled) {
    std::vector<int> order;
    EngineFixture f;
    struct Caller : Component {
        std::vector<int>* order = nullptr;
        void Late() { order->push_back(2); }
    };
    Caller& c = f.Create("C").AddComponent<Caller>([&](Caller& x) { x.order = &order; });
    // Late is scheduled first but due later, so the expected {1, 2} shows ordering by due time,
    // not by order of the Invoke calls.
    c.Invoke(&Caller::Late, 0.3f);
    c.Invoke([&] { order.push_back(1); }, 0.1f);
    f.engine().time().SetTimeScale(0);
    f.StepSeconds(1);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(c.IsInvoking());
    f.engine().time().SetTimeScale(1);
    f.StepSeconds(0.5f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    c.Invoke([&] { order.push_back(3); }, 0.1f);
    c.CancelInvoke();
    EXPECT_FALSE(c.IsInvoking());
    f.StepSeconds(0.5f);
    EXPECT_EQ(order.size(), 2u);
}

// Physics keeps pace with the game clock at any frame rate and time scale: after every frame
// the steps run cover the clock to within one step, never more (no step lost, doubled or
// dropped). A frame longer than the engine takes (a stall) costs the clock and physics alike.
TEST(Time, FiftyFixedStepsPerSecondOfGameTime) {
    struct Case {
        float scale;
        float frame;
        double clock;  // game seconds after 10 s of frames
    };
    // At scale 3 a frame of 1/3 s would advance the clock by 1 s, but 20 steps of 0.02 s allow 0.4
    // s, and 30 such frames give 12 s. A 2 s frame counts as 1/3 s, so five of them give 5/3 s.
    for (Case c : {Case{1, 1.0f / 10, 10}, Case{1, 1.0f / 30, 10}, Case{1, 1.0f / 60, 10},
                   Case{1, 1.0f / 144, 10}, Case{1, 1.0f / 240, 10}, Case{1, 1.0f / 3, 10},
                   Case{2, 1.0f / 60, 20}, Case{0.5f, 1.0f / 120, 5}, Case{0, 1.0f / 60, 0},
                   // Three times a third of a second a frame: capped at 20 steps' worth.
                   Case{3, 1.0f / 3, 12}, Case{1, 2.0f, 5.0 / 3}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " frame " << c.frame);
        EngineFixture f;
        StepCounter& count = f.Create("C").AddComponent<StepCounter>();
        f.engine().time().SetTimeScale(c.scale);
        // Rounded, not truncated: 1.0f / 10 is slightly above a tenth, so the quotient falls just
        // under 100 and a plain cast would give 99 frames.
        const int frames = static_cast<int>(std::lround(10.0 / c.frame));
        for (int i = 0; i < frames; ++i) {
            f.Step(1, c.frame);
            const double covered = count.steps * static_cast<double>(Time::kFixedDeltaTime);
            const double clock = f.engine().time().timePrecise();
            // Checked after each frame, so a step lost and later made up still fails. The slack is
            // for rounding only and is far smaller than one step.
            ASSERT_LE(covered, clock + 1e-5) << "frame " << i;
            ASSERT_LT(clock - covered, Time::kFixedDeltaTime) << "frame " << i;
        }
        EXPECT_NEAR(f.engine().time().timePrecise(), c.clock, 1e-3);
    }
}

TEST(Time, ScaledAndRealClocks) {
    EngineFixture f;
    f.engine().time().SetTimeScale(0.5f);
    f.Step(60);
    const Time& t = f.engine().time();
    EXPECT_NEAR(t.time(), 0.5f, 1e-4);
    EXPECT_NEAR(t.realtimeSinceStartup(), 1.0f, 1e-4);
    EXPECT_NEAR(t.deltaTime(), 0.5f / 60, 1e-6);
    EXPECT_NEAR(t.unscaledDeltaTime(), 1.0f / 60, 1e-6);
    EXPECT_EQ(t.frameCount(), 60u);
}

// While the game is covered (a full-screen ad), its clocks hold, scaled and unscaled, physics
// does not step and waits wait on; real time, the services' clock, runs on.
TEST(Time, ACoveredGameHoldsItsClocksWhileRealTimeRunsOn) {
    EngineFixture f;
    bool covered = true;
    f.engine().SetCoveredWhile([&] { return covered; });
    StepCounter& count = f.Create("C").AddComponent<StepCounter>();
    auto [scaled, real] = HalfSecondWaits(f);
    f.StepSeconds(2);
    const Time& t = f.engine().time();
    EXPECT_TRUE(t.covered());
    EXPECT_EQ(t.timePrecise(), 0);
    EXPECT_EQ(t.unscaledTime(), 0);
    EXPECT_EQ(t.deltaTime(), 0);
    EXPECT_EQ(t.unscaledDeltaTime(), 0);
    EXPECT_NEAR(t.realtimePrecise(), 2, 1e-4);
    EXPECT_EQ(count.steps, 0);
    EXPECT_TRUE(scaled.resumed_at.empty());
    // WaitForRealSeconds ignores the time scale but not the cover: two real seconds have passed
    // and this half-second wait is still pending.
    EXPECT_TRUE(real.resumed_at.empty());

    covered = false;
    f.StepSeconds(1);
    EXPECT_FALSE(t.covered());
    // Covered time is not caught up afterwards: the game clocks read 1 s, while real time reads 2
    // + 1.
    EXPECT_NEAR(t.timePrecise(), 1, 1e-4);
    EXPECT_NEAR(t.unscaledTime(), 1, 1e-4);
    EXPECT_NEAR(t.realtimePrecise(), 3, 1e-4);
    // One second holds 50 steps of 0.02 s; rounding can leave the last one on either side of the
    // end.
    EXPECT_NEAR(count.steps, 50, 1);
    EXPECT_EQ(scaled.resumed_at.size(), 1u);
    EXPECT_EQ(real.resumed_at.size(), 1u);
}

}  // namespace
}  // namespace stunt::platform
