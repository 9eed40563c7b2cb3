/*
 * Pins down how a keyed curve is evaluated and how it takes new keys. A table of cases feeds one
 * parameterised test, with times before, on, between and after the keys, and with empty and
 * single-key curves. A separate test builds a curve key by key and checks the returned indices and
 * the curve that results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/media/animation_curve.h"

namespace stunt::platform {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Two segments whose middle key has different slopes on its two sides, so that a mix-up of in and
// out tangents shows in the values.
AnimationCurve Bent() {
    // Each key is time, value, in tangent, out tangent. At 0.5 the slopes used are 2 and 0, giving
    // 0.25 + 0.5 = 0.75; with in and out swapped they would be 0 and 3, giving 0.5 - 0.375 =
    // 0.125.
    return AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 3}, {2, 0, -4, 0}});
}

struct EvalCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold no spaces
    // or dashes.
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

class CurveTable : public ::testing::TestWithParam<EvalCase> {};

TEST_P(CurveTable, Evaluates) {
    const EvalCase& c = GetParam();
    EXPECT_FLOAT_EQ(c.curve.Evaluate(c.time), c.expected);
}

// Times outside the keys give the nearest end value. In EaseScaled, 0.5 out of 2 is s = 0.25, and
// 0.15625 times 100 is 15.625. An infinite out tangent makes a step that holds the left value
// until the next key's time is reached.
INSTANTIATE_TEST_SUITE_P(
    AnimationCurve, CurveTable,
    ::testing::Values(
        EvalCase{"LinearBefore", AnimationCurve::Linear(0, 0, 1, 1), -1, 0},
        EvalCase{"LinearAtStart", AnimationCurve::Linear(0, 0, 1, 1), 0, 0},
        EvalCase{"LinearQuarter", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        EvalCase{"LinearAtEnd", AnimationCurve::Linear(0, 0, 1, 1), 1, 1},
        EvalCase{"LinearAfter", AnimationCurve::Linear(0, 0, 1, 1), 5, 1},
        EvalCase{"LinearShifted", AnimationCurve::Linear(2, 10, 4, 20), 3, 15},
        EvalCase{"LinearShiftedBefore", AnimationCurve::Linear(2, 10, 4, 20), 0, 10},
        EvalCase{"LinearFalling", AnimationCurve::Linear(0, 1, 1, 0), 0.75f, 0.25f},
        // Flat tangents: 3s^2 - 2s^3.
        EvalCase{"EaseQuarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        EvalCase{"EaseHalf", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        EvalCase{"EaseThreeQuarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        EvalCase{"EaseScaled", AnimationCurve::EaseInOut(0, 0, 2, 100), 0.5f, 15.625f},
        EvalCase{"EaseAfter", AnimationCurve::EaseInOut(0, 0, 1, 1), 1.5f, 1},
        // Hermite with slopes: 0.125*2 + 0.5*1 and 0.5*1 + 0.125*3 + 0.125*4.
        EvalCase{"FirstSegmentUsesOutThenIn", Bent(), 0.5f, 0.75f},
        EvalCase{"SecondSegmentUsesOutThenIn", Bent(), 1.5f, 1.375f},
        EvalCase{"OnMiddleKey", Bent(), 1, 1},
        EvalCase{"StepHoldsLeftValue", AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 0.9f, 1},
        EvalCase{"StepReachesRightKey", AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 1, 5},
        EvalCase{"Empty", AnimationCurve(), 0.5f, 0},
        EvalCase{"SingleKey", AnimationCurve({{3, 7, 1, 1}}), -10, 7},
        EvalCase{"NaNTimeGivesFirstValue", AnimationCurve::Linear(0, 2, 1, 4), kNaN, 2}),
    [](const ::testing::TestParamInfo<EvalCase>& info) { return info.param.name; });

// AddKey returns the index the key was placed at, or -1 when it refuses it. A refused key changes
// nothing: the value at time 1 stays 10, not 99.
TEST(AnimationCurve, KeepsKeysInTimeOrderAndRefusesBadOrRepeatedTimes) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey({1, 10, 0, 0}), 0);
    EXPECT_EQ(curve.AddKey({0, 0, 0, 0}), 0) << "inserted before the later key";
    EXPECT_EQ(curve.AddKey({2, 20, 0, 0}), 2);
    EXPECT_EQ(curve.AddKey({1, 99, 0, 0}), -1) << "a time that already has a key";
    EXPECT_EQ(curve.AddKey({kNaN, 1, 0, 0}), -1);
    EXPECT_EQ(curve.AddKey({0.5f, kInf, 0, 0}), -1);
    ASSERT_EQ(curve.length(), 3u);
    EXPECT_FLOAT_EQ(curve.keys()[1].value, 10);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 15) << "flat tangents meet halfway at the middle";
}

}  // namespace
}  // namespace stunt::platform
