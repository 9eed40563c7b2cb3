/*
 * Pins down how a rule, a distance and a random pick become a ramp's displacement. The tests pass
 * a lambda as the random source, so they choose the pick and also see whether one was asked for.
 * One test walks a table of valid rules; the others cover rule values and picks out of range.
 */
#include "track/ramp_directives.h"

#include <gtest/gtest.h>

#include <vector>

namespace stunt::testing {
namespace {

using game::RampDirectives;
using game::RampDisplacement;
using platform::Vec3;
using D = RampDirectives;

struct Case {
    D rule{};
    int pick = 0;   // what the source returns
    int count = 0;  // how many choices the rule must offer; 0: it must not draw
    float distance = 0;
    Vec3 offset;
};

// Left -X, right +X, up +Y, down -Y, forward +Z, back -Z.
const Case kCases[] = {
    {D::L, 0, 0, 8, {-8, 0, 0}},    {D::R, 0, 0, 8, {8, 0, 0}},       {D::F, 0, 0, 8, {0, 0, 8}},
    {D::B, 0, 0, 8, {0, 0, -8}},    {D::U, 0, 0, 8, {0, 8, 0}},       {D::D, 0, 0, 8, {0, -8, 0}},
    {D::LR, 0, 2, 3, {-3, 0, 0}},   {D::LR, 1, 2, 3, {3, 0, 0}},      {D::UD, 0, 2, 3, {0, 3, 0}},
    {D::UD, 1, 2, 3, {0, -3, 0}},   {D::FB, 0, 2, 3, {0, 0, 3}},      {D::FB, 1, 2, 3, {0, 0, -3}},
    {D::LUR, 0, 3, 5, {-5, 0, 0}},  {D::LUR, 1, 3, 5, {5, 0, 0}},     {D::LUR, 2, 3, 5, {0, 20, 0}},
    {D::LUR, 2, 3, 20, {0, 20, 0}}, {D::LUR, 2, 3, 0.5f, {0, 20, 0}}, {D::LDR, 0, 3, 5, {-5, 0, 0}},
    {D::LDR, 1, 3, 5, {5, 0, 0}},   {D::LDR, 2, 3, 5, {0, -5, 0}},    {D::LFR, 0, 3, 5, {-5, 0, 0}},
    {D::LFR, 1, 3, 5, {5, 0, 0}},   {D::LFR, 2, 3, 5, {0, 0, 5}},     {D::LBR, 0, 3, 5, {-5, 0, 0}},
    {D::LBR, 1, 3, 5, {5, 0, 0}},   {D::LBR, 2, 3, 5, {0, 0, -5}},    {D::RR, 0, 6, 4, {-4, 0, 0}},
    {D::RR, 1, 6, 4, {4, 0, 0}},    {D::RR, 2, 6, 4, {0, -4, 0}},     {D::RR, 3, 6, 4, {0, 0, 4}},
    {D::RR, 4, 6, 4, {0, 0, -4}},   {D::RR, 5, 6, 4, {0, 4, 0}},
};

// The distance normally scales the offset, but the LUR rows with pick 2 expect 20 up at distances
// 5, 20 and 0.5 alike, while LDR down still follows its distance.
TEST(RampDirectives, EveryRuleAndPickGivesItsOffset) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "rule " << static_cast<int>(c.rule) << " pick "
                                          << c.pick << " distance " << c.distance);
        std::vector<int> asked;
        auto offset = RampDisplacement(c.rule, c.distance, [&](int count) {
            asked.push_back(count);
            return c.pick;
        });
        // Ends the test when there is no offset, since the next line dereferences the optional.
        ASSERT_TRUE(offset.has_value());
        EXPECT_EQ(*offset, c.offset);
        // One draw per placement, over exactly the rule's choices; fixed rules never draw.
        EXPECT_EQ(asked, c.count ? std::vector<int>{c.count} : std::vector<int>{});
    }
}

TEST(RampDirectives, ValuesOutsideOneToFourteenGiveNoOffsetAndDrawNothing) {
    for (int value : {0, -1, 15, 1000}) {
        SCOPED_TRACE(value);
        int draws = 0;
        // Counts the call, then answers 0, so a stray draw shows up in the count below.
        auto offset = RampDisplacement(static_cast<D>(value), 8, [&](int) { return ++draws, 0; });
        EXPECT_FALSE(offset.has_value());
        EXPECT_EQ(draws, 0);
    }
}

TEST(RampDirectives, APickOutsideTheRangeCountsAsTheFirstChoice) {
    // RR offers six choices, 0 to 5, so 6 is the first value past the end. The fallback is choice
    // 0, left, which at distance 2 gives -2 along x.
    for (int pick : {-1, 6, 1 << 30}) {
        SCOPED_TRACE(pick);
        EXPECT_EQ(RampDisplacement(D::RR, 2, [&](int) { return pick; }), Vec3(-2, 0, 0));
    }
}

}  // namespace
}  // namespace stunt::testing
