/*
 * Checks a cash counter that takes its amount out of its label's text, clears the label and then
 * counts up from 0 along a curve in game time. CashCount builds the label and the counter, runs
 * one frame so that the start step reads the amount, and calls Action(true) to begin. The tests
 * then advance frames of chosen lengths and compare the text. A listener counts completions, which
 * a reward does not raise.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/media/widgets.h"
#include "presentation/cash_increment.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::AnimationCurve;
using platform::Text;

struct ParseCase {
    const char* text;
    int amount;
};

class CashIncrementParse : public ::testing::TestWithParam<ParseCase> {};

// Digit runs are added, not joined, and anything else only separates them: "1,250$" gives 1 + 250
// = 251 and "12a34b" gives 46. A minus sign is such a separator, so the result is not negative.
TEST_P(CashIncrementParse, AddsEveryDigitRunThatFitsAnInt) {
    EXPECT_EQ(CashIncrement::ParseAmount(GetParam().text), GetParam().amount);
}

// A run above INT_MAX adds nothing, but later runs still count, as in the row that yields 5. The
// sum cannot pass INT_MAX either: adding 1 to a full total leaves it as it is.
INSTANTIATE_TEST_SUITE_P(HudCash, CashIncrementParse,
                         ::testing::Values(ParseCase{"250$", 250}, ParseCase{"1,250$", 251},
                                           ParseCase{"0$", 0}, ParseCase{"", 0}, ParseCase{"$", 0},
                                           ParseCase{"-250$", 250}, ParseCase{"--5 -6", 11},
                                           ParseCase{"12a34b", 46}, ParseCase{"000123", 123},
                                           ParseCase{"2147483647$", INT_MAX},
                                           ParseCase{"2147483648$", 0},
                                           ParseCase{"99999999999999999999999 5$", 5},
                                           ParseCase{"2147483647 1 2147483647", INT_MAX},
                                           // Arabic-Indic digits are not ASCII digits.
                                           ParseCase{"\xd9\xa1\xd9\xa2 7", 7}));

// A counter on a label whose start step has read the text; Action(true) unless told otherwise.
struct CashCount {
    explicit CashCount(const std::string& label_text, bool counting = true,
                       AnimationCurve behavior = AnimationCurve::Linear(0, 0, 1, 1))
        : cash(Make(label_text, std::move(behavior))) {
        // The amount has to be read before counting begins, so this frame comes before Action.
        f.Step();
        if (counting) cash.Action(true);
    }
    // Runs while cash is being initialised, so it may use only members declared before cash. The
    // listener keeps a pointer to this object, which therefore must not be moved or copied.
    CashIncrement& Make(const std::string& label_text, AnimationCurve behavior) {
        platform::GameObject& label = f.Create("CashCount");
        label.AddComponent<Text>([&](Text& t) { t.text = label_text; });
        return label.AddComponent<CashIncrement>([&](CashIncrement& c) {
            c.Behavior = std::move(behavior);
            c.OnComplete.AddListener([this] { ++completed; });
        });
    }
    const std::string& text() const { return cash.GetComponent<Text>()->text; }

    int completed = 0;  // before the engine: hooks still run at its shutdown
    testing::EngineFixture f;
    CashIncrement& cash;
};

TEST(HudCash, StartTakesTheAmountOutOfTheTextAndClearsIt) {
    CashCount count("1,250$", false);
    EXPECT_EQ(count.cash.number, 251);
    EXPECT_FALSE(count.cash.action);
    EXPECT_EQ(count.text(), "");
    // The rewards rewrite the text and run the start step again.
    count.cash.GetComponent<Text>()->text = "500$";
    count.cash.Start();
    EXPECT_EQ(count.cash.number, 500);
    EXPECT_EQ(count.text(), "");
}

TEST(HudCash, LinearCountReachesHalfAtHalfTimeAndTheAmountAtTheEnd) {
    CashCount count("500$");
    // Two frames of 0.25 bring t to 0.5, and half of 500 is 250.
    count.f.Step(2, 0.25f);
    EXPECT_EQ(count.text(), "250$");
    EXPECT_EQ(count.completed, 0);
    count.f.Step(2, 0.3f);  // t 0.8, then 1.1
    EXPECT_EQ(count.text(), "500$");
    EXPECT_EQ(count.cash.tempNum, 500);
    EXPECT_EQ(count.completed, 1);
    // Time goes on after the end, but completion must not be raised again.
    count.f.Step(5, 0.3f);
    EXPECT_EQ(count.completed, 1);
}

TEST(HudCash, CurveShapesTheCountAndStaysWithinTheAmount) {
    // Dips below 0 early and overshoots to 1.5 halfway: the factor is held to 0..1.
    CashCount count("1000$", true,
                    AnimationCurve({{0, -1, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}));
    // At t = 0.01 the curve is still close to -1; unclamped, the label would show a negative
    // amount.
    count.f.Step(1, 0.01f);
    EXPECT_EQ(count.text(), "0$");
    count.f.Step(1, 0.25f);
    // Unclamped, the factor of 1.5 would show about 1500 here.
    count.f.Step(1, 0.24f);  // t about 0.5, at the overshoot
    EXPECT_EQ(count.text(), "1000$");
}

struct EndCase {
    const char* text;
    bool reward;
    const char* shown;
    int completed;
};

class CashIncrementEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(CashIncrementEnd, EndsOnTheAmountAndCompletesUnlessItIsAReward) {
    const EndCase& c = GetParam();
    CashCount count(c.text);
    count.cash.Reward = c.reward;
    // Four frames of 0.3 reach 1.2, past the end of the curve at 1. The reward flag is set after
    // Action and still takes effect, because it matters only at the end.
    count.f.Step(4, 0.3f);
    EXPECT_EQ(count.text(), c.shown);
    EXPECT_EQ(count.completed, c.completed);
}

INSTANTIATE_TEST_SUITE_P(HudCash, CashIncrementEnd,
                         ::testing::Values(EndCase{"0$", false, "0$", 1},
                                           EndCase{"40$", true, "40$", 0},
                                           // Exact at the int limit, where float would round up.
                                           EndCase{"2147483647$", false, "2147483647$", 1}));

TEST(HudCash, CountsInGameTimeAndRestartsOnAction) {
    CashCount count("100$");
    count.f.engine().time().SetTimeScale(0);
    // Five seconds of frames at time scale 0: the label is still written, but the count stays at
    // 0.
    count.f.Step(20, 0.25f);
    EXPECT_EQ(count.text(), "0$");
    EXPECT_EQ(count.completed, 0);
    count.f.engine().time().SetTimeScale(1);
    count.f.Step(3, 0.25f);
    EXPECT_EQ(count.text(), "75$");
    // Starting again in the middle of a count clears the label and sets t to 0, so the next
    // quarter shows 25 and not 100.
    count.cash.Action(true);
    EXPECT_EQ(count.text(), "");
    EXPECT_EQ(count.cash.t, 0);
    count.f.Step(1, 0.25f);
    EXPECT_EQ(count.text(), "25$");
    // Switched off, it stands still.
    count.cash.Action(false);
    // Two seconds would be enough to finish, so the empty label and the missing completion show
    // that the count is off.
    count.f.Step(8, 0.25f);
    EXPECT_EQ(count.text(), "");
    EXPECT_EQ(count.completed, 0);
}

}  // namespace
}  // namespace stunt::game
