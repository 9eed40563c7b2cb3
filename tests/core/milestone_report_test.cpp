/*
 * Tests the guard that keeps a second milestone report from going out before the first is
 * answered, and integer addition that stops at the 32-bit limits. The fixture plays the sender by
 * keeping the answer callbacks. A test thus decides when, and in what order, a report is answered.
 */
#include "core/milestone_report.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "core/saturating_add.h"

namespace stunt::game {
namespace {

struct MilestoneReportTest : ::testing::Test {
    // A refused TrySend must not call this sender, which is why pending still has one entry after
    // two attempts.
    MilestoneReport::Send Keep() {
        return [this](MilestoneReport::Done done) { pending.push_back(std::move(done)); };
    }
    MilestoneReport::Done Note() {
        return [this](bool success) { answers.push_back(success); };
    }

    MilestoneReport report;
    std::vector<MilestoneReport::Done> pending;
    std::vector<bool> answers;
};

TEST_F(MilestoneReportTest, SendsAgainOnlyAfterTheAnswer) {
    EXPECT_TRUE(report.TrySend(Keep(), Note()));
    EXPECT_FALSE(report.TrySend(Keep(), Note()));
    EXPECT_TRUE(report.inFlight());
    ASSERT_EQ(pending.size(), 1u);

    pending[0](false);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(report.inFlight());
    EXPECT_TRUE(report.TrySend(Keep(), Note()));
    EXPECT_EQ(pending.size(), 2u);
}

TEST_F(MilestoneReportTest, AnAnswerToAForgottenReportIsIgnored) {
    report.TrySend(Keep(), Note());
    // Reset frees the guard at once, although the first report is unanswered, so two callbacks are
    // pending and only the second belongs to the current report.
    report.Reset();
    report.TrySend(Keep(), Note());
    pending[0](true);  // late answer to the report before Reset
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(report.inFlight());
    pending[1](true);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST(SaturatingAdd, StopsAtTheLimitsInsteadOfWrapping) {
    struct Case {
        std::int32_t value;
        // The delta is 64 bits wide, so it can itself lie far outside the range of the value:
        // INT_MAX plus INT64_MIN must end at INT_MIN.
        std::int64_t delta;
        std::int32_t expected;
    };
    const Case cases[] = {
        {1000, 250, 1250},
        {-5, 3, -2},
        {INT_MAX - 10, 1000, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN + 5, -1000, INT_MIN},
        {0, INT64_MAX, INT_MAX},
        {0, INT64_MIN, INT_MIN},
        {INT_MAX, INT64_MIN, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaturatingAdd(c.value, c.delta), c.expected) << c.value << " + " << c.delta;
}

}  // namespace
}  // namespace stunt::game
