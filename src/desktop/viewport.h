#pragma once

namespace stunt::desktop {

// Where the 16:9 logical layout (1920 x 1080) lands in the window: logical point (x, y) is drawn
// at pixel (offsetX + x * scale, offsetY + y * scale). Letterboxed, so the layout never stretches.
struct Viewport {
    int windowWidth = 1280;  // drawable pixels
    int windowHeight = 720;
    float scale = 1280.0f / 1920.0f;
    float offsetX = 0;
    float offsetY = 0;
    // Drawable pixels in one of the window's points, the unit of its mouse: above 1 on a screen
    // whose system draws points larger.
    float pixelsPerPoint = 1;

    static Viewport Fit(int width, int height, float pixels_per_point = 1);
    float ToLogicalX(float pixel_x) const { return (pixel_x - offsetX) / scale; }
    float ToLogicalY(float pixel_y) const { return (pixel_y - offsetY) / scale; }
    // Where a mouse position in the window's points lies in the layout.
    float PointToLogicalX(float point_x) const { return ToLogicalX(point_x * pixelsPerPoint); }
    float PointToLogicalY(float point_y) const { return ToLogicalY(point_y * pixelsPerPoint); }
};

}  // namespace stunt::desktop
