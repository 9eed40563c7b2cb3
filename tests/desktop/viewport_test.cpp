#include "desktop/front_end_layer.h"

#include <gtest/gtest.h>

namespace stunt::desktop {
namespace {

// The logical layout keeps its shape in any window: bars on the long side, centred.
TEST(Viewport, LetterboxesTheLogicalLayoutAndMapsPointsBack) {
    struct Case {
        int w, h;
        float scale, offset_x, offset_y;
    };
    for (const Case c : {Case{1920, 1080, 1.0f, 0, 0}, Case{1280, 720, 2.0f / 3.0f, 0, 0},
                         Case{1000, 1000, 1000.0f / 1920.0f, 0, (1000 - 562.5f) / 2},
                         Case{3000, 1080, 1.0f, 540, 0}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Viewport v = Viewport::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_NEAR(v.offsetX, c.offset_x, 1e-3);
        EXPECT_NEAR(v.offsetY, c.offset_y, 1e-3);
        EXPECT_NEAR(v.ToLogicalX(v.offsetX + 960 * v.scale), 960, 1e-3);
        EXPECT_NEAR(v.ToLogicalY(v.offsetY + 1080 * v.scale), 1080, 1e-3);
    }
    EXPECT_EQ(Viewport::Fit(0, -5).windowWidth, 1);  // a minimised window divides by nothing
}

// The mouse counts the window's points; on a dense screen the drawable has more pixels, and the
// same place in the layout lies under the same point.
TEST(Viewport, MapsMousePointsThroughTheScreensDensity) {
    for (const float density : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(density);
        const Viewport v = Viewport::Fit(static_cast<int>(1280 * density),
                                         static_cast<int>(1000 * density), density);
        EXPECT_FLOAT_EQ(v.pixelsPerPoint, density);
        EXPECT_NEAR(v.PointToLogicalX(640), 960, 1e-3);  // the middle
        EXPECT_NEAR(v.PointToLogicalY(500), 540, 1e-3);
        EXPECT_NEAR(v.PointToLogicalY(140), 0, 1e-3);  // the layout's top, below the bar
    }
    EXPECT_FLOAT_EQ(Viewport::Fit(1280, 720, 0).pixelsPerPoint, 1);
}

}  // namespace
}  // namespace stunt::desktop
