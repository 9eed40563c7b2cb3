/*
 * Fits the 1920 x 1080 layout into a window of any size by taking the smaller axis scale and
 * centring what is left over.
 */
#include "desktop/viewport.h"

#include <algorithm>

namespace stunt::desktop {

Viewport Viewport::Fit(int width, int height, float pixels_per_point) {
    Viewport v;
    v.pixelsPerPoint = pixels_per_point > 0 ? pixels_per_point : 1.0f;
    // At least one pixel keeps the scale above zero, since ToLogicalX() and ToLogicalY() divide by
    // it.
    v.windowWidth = std::max(width, 1);
    v.windowHeight = std::max(height, 1);
    // A 1440 x 1080 window gives min(0.75, 1) = 0.75, so offsetX is 0 and offsetY is (1080 - 810)
    // / 2 = 135.
    v.scale = std::min(static_cast<float>(v.windowWidth) / 1920.0f,
                       static_cast<float>(v.windowHeight) / 1080.0f);
    v.offsetX = (static_cast<float>(v.windowWidth) - 1920.0f * v.scale) * 0.5f;
    v.offsetY = (static_cast<float>(v.windowHeight) - 1080.0f * v.scale) * 0.5f;
    return v;
}

}  // namespace stunt::desktop
