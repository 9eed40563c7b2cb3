/*
 * Checks how ArcPathFollower carries an object through its points, which covers how long a flight
 * lasts, where the object is at a given clock, and when the end is reported. StartFollow reads the
 * points, puts the object on the first one and resets the clock. The fixed steps run by f.Step
 * then advance the clock until completion and the end callback are recorded in ends. Flight sets
 * up a default path, which tests change before starting where they need another. A path that
 * cannot be flown logs one line and leaves the follower idle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/vehicle/arc_path_follower.h"
#include "support/engine_fixture.h"

namespace stunt::platform {
namespace {

using testing::EngineFixture;

constexpr float kDt = 0.1f;  // five fixed steps a frame

// Largest distance at which two positions count as equal.
constexpr float kTolerance = 1e-4f;

// A flight from (0,0,0) to (10,0,0) at 5 units per second, flat unless a height is given: it
// lasts 2 s. Test state lives before the engine, which still runs hooks at shutdown.
struct Flight {
    // Completion and end callbacks in the order they ran.
    std::vector<std::string> ends;
    bool hold = false;
    EngineFixture f;
    GameObject& a = f.Create("A");
    GameObject& b = f.Create("B");
    GameObject& vehicle = f.Create("Vehicle");
    ArcPathFollower& follower = f.Create("Parabola").AddComponent<ArcPathFollower>();

    explicit Flight(float height = 0) {
        b.transform().SetPosition({10, 0, 0});
        // Off the path on purpose, so that a start that moves the vehicle, or a refused one that
        // leaves it alone, can be seen.
        vehicle.transform().SetPosition({3, 3, 3});
        follower.points = {&a, &b};
        follower.arcHeight = height;
        follower.speed = 5;
        follower.movedObject = &vehicle;
        // Read through this, so a test can flip hold in the middle of a flight.
        follower.holdWhile = [this] { return hold; };
        follower.onComplete.AddListener([this] {
            // The follower must already have stopped when its completion listeners run. Otherwise
            // the other text is recorded and the comparisons with "complete" fail.
            ends.emplace_back(follower.running() ? "complete while running" : "complete");
        });
        follower.onFlightEnd = [this] { ends.emplace_back("end"); };
    }
    Vec3 at() const { return vehicle.transform().position(); }
};

// The flight runs on the fixed steps, so it is the same at any frame rate: at 4.8 units a second
// it lasts 2.083 s, its clock passes that on step 105 (2.1 s), which puts the object on the end,
// and step 106 ends it, completion first.
TEST(ArcPathFollower, FliesOnTheFixedStepsAndEndsTheStepAfterItsClockPassesTheDuration) {
    // The frame lengths are longer than, slightly shorter than and much shorter than a fixed step
    // of 0.02 s, so a frame may hold several steps or none.
    for (float dt : {0.1f, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(dt);
        Flight flight;
        flight.follower.speed = 4.8f;
        flight.follower.StartFollow();
        EXPECT_TRUE(flight.follower.running());
        EXPECT_NEAR(flight.follower.duration(), 10 / 4.8f, 1e-5f);
        EXPECT_LT(Distance(flight.at(), {0, 0, 0}), kTolerance);  // on the first point at start
        const double started = flight.f.engine().time().timePrecise();
        // The limit keeps a follower that never ends from hanging the test. At 144 frames a second
        // it still allows almost 7 s.
        for (int frame = 0; frame < 1000 && flight.follower.running(); ++frame) {
            flight.f.Step(1, dt);
            ASSERT_LE(flight.at().x, 10 + kTolerance);  // never past the end
        }
        const double flew = flight.f.engine().time().timePrecise() - started;
        // Step 106 falls at 106 * 0.02 = 2.12 s. The time is read after a whole frame, so it may
        // be later by up to one frame.
        EXPECT_GE(flew, 2.12 - 1e-4);
        EXPECT_LT(flew, 2.12 + dt + 1e-4);
        EXPECT_LT(Distance(flight.at(), {10, 0, 0}), kTolerance);
        EXPECT_EQ(flight.ends, (std::vector<std::string>{"complete", "end"}));
        flight.f.Step(5, dt);
        EXPECT_EQ(flight.ends.size(), 2u) << "the end effects run once";
    }
}

TEST(ArcPathFollower, HoldFreezesTheClockAndKeepsTheObjectOnItsPoint) {
    Flight flight;
    flight.follower.StartFollow();
    // Five frames are 0.5 s, and at 5 units per second that is 2.5 units.
    flight.f.Step(5, kDt);
    EXPECT_LT(Distance(flight.at(), {2.5f, 0, 0}), kTolerance);

    flight.hold = true;
    // The next steps must write the held point again. Merely not advancing would leave the vehicle
    // at the height of -50.
    flight.vehicle.transform().SetPosition({2.5f, -50, 0});  // as if it fell meanwhile
    flight.f.Step(20, kDt);
    EXPECT_NEAR(flight.follower.clock(), 0.5f, 1e-5f);
    EXPECT_LT(Distance(flight.at(), {2.5f, 0, 0}), kTolerance);  // held in the air
    EXPECT_TRUE(flight.ends.empty());

    flight.hold = false;
    flight.f.Step(14, kDt);  // clock 0.5 -> 1.9
    EXPECT_TRUE(flight.ends.empty());
    // The clock reaches 2 s in the first of these frames. The second leaves room for the step that
    // ends the flight, also when rounding delays it by a step.
    flight.f.Step(2, kDt);
    EXPECT_EQ(flight.ends, (std::vector<std::string>{"complete", "end"}));
}

// One easing curve and the x expected after a number of frames on the default path, which runs
// along x from 0 to 10 in 2 s.
struct EaseCase {
    const char* name;
    AnimationCurve easing;
    int frames;  // of 0.1 s
    float x;
};

// Needs no state of its own, as each case builds its own Flight.
class EasedPosition : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasedPosition, FollowsTheCurveOfClockOverDuration) {
    const EaseCase& c = GetParam();
    Flight flight;
    flight.follower.easing = c.easing;
    flight.follower.StartFollow();
    flight.f.Step(c.frames, kDt);
    EXPECT_LT(Distance(flight.at(), {c.x, 0, 0}), kTolerance);
}

// After 15 frames the clock is 1.5 and the progress 0.75. The smooth curve gives 3 * 0.5625 - 2 *
// 0.421875 = 0.84375, so x is 8.4375. The curve that climbs to 2 gives 1.5 there, which must leave
// the object on the end point and not carry it to 15. The names become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    ArcPathFollower, EasedPosition,
    ::testing::Values(
        EaseCase{"LinearQuarter", AnimationCurve::Linear(0, 0, 1, 1), 5, 2.5f},
        EaseCase{"LinearHalf", AnimationCurve::Linear(0, 0, 1, 1), 10, 5},
        // 10 * (3s^2 - 2s^3) at progress s = clock / 2.
        EaseCase{"EaseQuarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 5, 1.5625f},
        EaseCase{"EaseHalf", AnimationCurve::EaseInOut(0, 0, 1, 1), 10, 5},
        EaseCase{"EaseThreeQuarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 15, 8.4375f},
        EaseCase{"CurvePastOneStaysAtTheEnd", AnimationCurve::Linear(0, 0, 1, 2), 15, 10}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return info.param.name; });

TEST(ArcPathFollower, ArcsRiseToTheirHeightAndTakeTheirLengthOverSpeed) {
    Flight flight(5);
    GameObject& c = flight.f.Create("C");
    c.transform().SetPosition({10, 0, 10});
    // A third point makes two legs at a right angle, each with a base of 10 and its own arc.
    flight.follower.points.emplace_back(&c);
    flight.follower.StartFollow();

    // Length of a parabola over base 10 rising 5: sqrt(b^2+16h^2)/2 + b^2/(8h) ln((4h+that)/b).
    float root = std::sqrt(100.0f + 400.0f);
    // With b = 10 and h = 5 the root is about 22.36 and one arc about 14.79, so both legs at speed
    // 5 take about 5.92 s.
    float arc = root / 2 + 100.0f / 40.0f * std::log((20.0f + root) / 10.0f);
    EXPECT_NEAR(flight.follower.duration(), 2 * arc / 5, 0.01f);

    // Both legs are equally long, so each gets half of the duration.
    float leg = flight.follower.duration() / 2;
    EXPECT_LT(Distance(flight.follower.PositionAt(leg / 2), {5, 5, 0}), kTolerance);
    // Time runs evenly along the base, not along the arc. A quarter of the leg is x = 2.5, and the
    // height there is 4 * 5 * 0.25 * 0.75 = 3.75.
    EXPECT_LT(Distance(flight.follower.PositionAt(leg / 4), {2.5f, 3.75f, 0}), kTolerance);
    EXPECT_LT(Distance(flight.follower.PositionAt(leg), {10, 0, 0}), kTolerance);
    // Halfway through the second leg, which climbs from the ground again and peaks at z = 5.
    EXPECT_LT(Distance(flight.follower.PositionAt(leg * 1.5f), {10, 5, 5}), kTolerance);
    // Times before the start and past the duration are held to the first and the last point.
    EXPECT_LT(Distance(flight.follower.PositionAt(-1), {0, 0, 0}), kTolerance);
    EXPECT_LT(Distance(flight.follower.PositionAt(100), {10, 0, 10}), kTolerance);
}

TEST(ArcPathFollower, StartReadsThePointsAfreshAndRestartsTheClock) {
    Flight flight;
    flight.follower.StartFollow();
    // 2.5 s, comfortably more than the 2 s the flight lasts.
    flight.f.Step(25, kDt);
    ASSERT_FALSE(flight.follower.running());

    // The path is now 20 long and takes 4 s, so one second later the vehicle has gone 5 units,
    // from -10 to -5.
    flight.a.transform().SetPosition({-10, 0, 0});  // the take-off point moved to the vehicle
    flight.follower.StartFollow();
    EXPECT_TRUE(flight.follower.running());
    EXPECT_FLOAT_EQ(flight.follower.clock(), 0);
    EXPECT_FLOAT_EQ(flight.follower.duration(), 4);
    EXPECT_LT(Distance(flight.at(), {-10, 0, 0}), kTolerance);
    flight.f.Step(10, kDt);
    EXPECT_LT(Distance(flight.at(), {-5, 0, 0}), kTolerance);
}

TEST(ArcPathFollower, RefusesAPathItCannotFlyAndStaysIdle) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and get the flight
        // to spoil as an argument.
        void (*spoil)(Flight&);
    };
    const Case cases[] = {
        {"no points", [](Flight& fl) { fl.follower.points.clear(); }},
        {"zero speed", [](Flight& fl) { fl.follower.speed = 0; }},
        {"NaN speed", [](Flight& fl) { fl.follower.speed = std::nanf(""); }},
        {"infinite height", [](Flight& fl) { fl.follower.arcHeight = INFINITY; }},
        {"destroyed point",
         [](Flight& fl) {
             // The object goes at the end of a frame, so a step is needed before the follower's
             // reference to it is empty.
             fl.f.engine().Destroy(fl.b);
             fl.f.Step();
         }},
    };
    for (const Case& c : cases) {
        Flight flight;
        c.spoil(flight);
        // Drops the lines from the setup, so that the single line counted below comes from
        // StartFollow.
        flight.f.engine().log().Clear();
        flight.follower.StartFollow();
        EXPECT_FALSE(flight.follower.running()) << c.name;
        EXPECT_EQ(flight.f.engine().log().Lines().size(), 1u) << c.name;
        EXPECT_LT(Distance(flight.at(), {3, 3, 3}), kTolerance);
        // A refused start must not report an end later either.
        flight.f.Step(20, kDt);
        EXPECT_TRUE(flight.ends.empty()) << c.name;
    }
}

// One point gives no distance to fly, yet it is a valid path. The object is put on the point at
// once, and the end still comes through the fixed steps.
TEST(ArcPathFollower, APathOfOnePointEndsOnTheFollowingSteps) {
    Flight flight;
    flight.follower.points = {&flight.b};
    flight.follower.StartFollow();
    EXPECT_FLOAT_EQ(flight.follower.duration(), 0);
    EXPECT_LT(Distance(flight.at(), {10, 0, 0}), kTolerance);
    flight.f.Step(2, kDt);
    EXPECT_EQ(flight.ends, (std::vector<std::string>{"complete", "end"}));
}

}  // namespace
}  // namespace stunt::platform
