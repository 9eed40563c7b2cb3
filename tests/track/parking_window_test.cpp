/*
 * Checks two static angle helpers against tables, with no scene needed. The first table wraps
 * headings into 0 up to, but not including, 360; the second asks whether a heading lies strictly
 * within a given range on either side of a bay's angle.
 */
#include <gtest/gtest.h>

#include "track/parking_controller.h"

namespace stunt::testing {
namespace {

using game::ParkingController;

TEST(ParkingAngles, NormaliseToZeroUpTo360) {
    struct Case {
        float in, out;
    };
    for (const Case& c : {Case{370, 10}, Case{-10, 350}, Case{360, 0}, Case{720, 0},
                          Case{359.9f, 359.9f}, Case{0, 0}, Case{-370, 350}, Case{180, 180}}) {
        SCOPED_TRACE(c.in);
        // This is a plain difference, not one around the circle: 359.9999 for an input of 360
        // would fail against 0.
        EXPECT_NEAR(ParkingController::GetRotation_0_360(c.in), c.out, 1e-4f);
    }
}

TEST(ParkingAngles, HeadingWindowIsOpenAtBothEndsAndMayStraddleZero) {
    struct Case {
        float bay, range, heading;
        bool inside;
    };
    // For bay 350 and range 20 the ends are 330 and 370, which wraps to 10, so 5 and 365 are
    // inside while 10 itself is out.
    const Case cases[] = {
        // Window 330 to 10.
        {350, 20, 5, true},
        {350, 20, 340, true},
        {350, 20, 10, false},
        {350, 20, 330, false},
        {350, 20, 180, false},  // parked backwards
        {350, 20, 0, true},
        {350, 20, -5, true},
        {350, 20, 365, true},
        // Window 340 to 20.
        {0, 20, 20, false},
        {0, 20, 19.9f, true},
        {0, 20, 340.5f, true},
        {0, 20, 340, false},
        // Window 70 to 110, not straddling.
        {90, 20, 70, false},
        {90, 20, 70.5f, true},
        {90, 20, 109.5f, true},
        {90, 20, 110, false},
        {90, 20, 270, false},
        // An empty window.
        {0, 0, 0, false},
        {0, 0, 359.9f, false},
        {90, 0, 90, false},
        {350, 0, 350, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "bay " << c.bay << " range " << c.range << " heading " << c.heading);
        EXPECT_EQ(ParkingController::InHeadingWindow(c.heading, c.bay, c.range), c.inside);
    }
}

}  // namespace
}  // namespace stunt::testing
