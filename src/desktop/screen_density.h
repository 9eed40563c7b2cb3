#pragma once

namespace stunt::desktop {

// What a window learns of its screen once it is open: its size in points (the unit of its size
// and its mouse), its drawable in pixels, and the display's dots per inch (0 when unknown).
struct ScreenDensity {
    int pointsWidth = 0;
    int pointsHeight = 0;
    int pixelsWidth = 0;
    int pixelsHeight = 0;
    float dotsPerInch = 0;

    // Drawable pixels in a point: above 1 where the system draws points larger itself.
    float PixelsPerPoint() const;
    // How many times larger the window opens, so that the layout, which fills the window, reads
    // at the size it has on an ordinary screen of 96 dots per inch: 1 where the system already
    // counts in points or the screen is near 96, else the screen's dots over 96 in quarter
    // steps, at most 4.
    float Magnification() const;
};

// A window of `width` x `height` made `magnification` times larger, as far as the usable part
// of the display (`room_width` x `room_height`) holds it at the same shape; never smaller than
// asked.
void MagnifyWindowSize(float magnification, int room_width, int room_height, int& width,
                       int& height);

}  // namespace stunt::desktop
