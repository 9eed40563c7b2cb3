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

    static Viewport Fit(int width, int height);
    float ToLogicalX(float pixel_x) const { return (pixel_x - offsetX) / scale; }
    float ToLogicalY(float pixel_y) const { return (pixel_y - offsetY) / scale; }
};

}  // namespace stunt::desktop
