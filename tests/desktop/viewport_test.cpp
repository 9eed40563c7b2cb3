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

}  // namespace
}  // namespace stunt::desktop
