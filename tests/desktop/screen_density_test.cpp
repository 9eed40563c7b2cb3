#include "desktop/screen_density.h"

#include <gtest/gtest.h>

namespace stunt::desktop {
namespace {

// A window opens larger only where neither the system nor an ordinary density makes the layout
// read at its size: a drawable larger than the window means the system magnifies already.
TEST(ScreenDensity, MagnifiesOnlyDenseScreensTheSystemLeavesAlone) {
    struct Case {
        int points_w, points_h, pixels_w, pixels_h;
        float dpi, pixels_per_point, magnification;
    };
    for (const Case c : {
             Case{1280, 720, 1280, 720, 96, 1, 1},       // the ordinary screen
             Case{1280, 720, 1280, 720, 0, 1, 1},        // a display that gives no density
             Case{1280, 720, 1280, 720, 100, 1, 1},      // a virtual display's 100
             Case{1280, 720, 1280, 720, 112, 1, 1},      // a laptop's, near enough
             Case{1280, 720, 1280, 720, 120, 1, 1.25f},  // the first that counts as dense
             Case{1280, 720, 1280, 720, 144, 1, 1.5f},
             Case{1280, 720, 1280, 720, 163, 1, 1.75f},  // nearest quarter
             Case{1280, 720, 1280, 720, 192, 1, 2},
             Case{1280, 720, 1280, 720, 1000, 1, 4},  // at most four times
             Case{1280, 720, 2560, 1440, 192, 2, 1},  // the system draws points larger itself
             Case{1280, 720, 1920, 1080, 96, 1.5f, 1},
             Case{0, 0, 0, 0, 192, 1, 2},  // a window not sized yet
         }) {
        SCOPED_TRACE(testing::Message() << c.points_w << "x" << c.points_h << " in " << c.pixels_w
                                        << "x" << c.pixels_h << " at " << c.dpi << " dpi");
        const ScreenDensity screen{c.points_w, c.points_h, c.pixels_w, c.pixels_h, c.dpi};
        EXPECT_FLOAT_EQ(screen.PixelsPerPoint(), c.pixels_per_point);
        EXPECT_FLOAT_EQ(screen.Magnification(), c.magnification);
    }
}

// The magnified window keeps its shape and stays on the display; it never shrinks.
TEST(ScreenDensity, MagnifiedSizeKeepsItsShapeWithinTheRoom) {
    struct Case {
        float magnification;
        int room_w, room_h, width, height;
    };
    for (const Case c : {
             Case{1, 3840, 2160, 1280, 720},
             Case{2, 3840, 2160, 2560, 1440},
             Case{1.5f, 0, 0, 1920, 1080},     // no room known: as magnified
             Case{2, 2560, 1400, 2489, 1400},  // a panel takes some height
             Case{2, 1000, 2000, 1280, 720},   // a room smaller than asked
             Case{3, 2560, 1440, 2560, 1440},
         }) {
        SCOPED_TRACE(testing::Message()
                     << c.magnification << " in " << c.room_w << "x" << c.room_h);
        int width = 1280, height = 720;
        MagnifyWindowSize(c.magnification, c.room_w, c.room_h, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

}  // namespace
}  // namespace stunt::desktop
