#pragma once

#include <memory>

#include "desktop/gl_types.h"

namespace stunt::desktop {

// What a high-density screen gives a window, on an ordinary screen: a drawable of `factor`
// pixels a point, drawn offscreen and shrunk into the window when shown, while the window's
// size and its mouse stay in points. Tests under a virtual display ask for it with
// STUNT_PIXELS_PER_POINT (a number from 1 to 4). Needs a current GL context for its whole life.
class DenseScreen {
  public:
    // The factor that STUNT_PIXELS_PER_POINT asks for; 1 when unset or not a number in range.
    static float FactorFromEnvironment();
    // Null when no offscreen drawable of that size could be made.
    static std::unique_ptr<DenseScreen> Make(float factor, int points_width, int points_height);
    ~DenseScreen();
    DenseScreen(const DenseScreen&) = delete;
    DenseScreen& operator=(const DenseScreen&) = delete;

    int width() const { return width_; }  // drawable pixels
    int height() const { return height_; }
    // Shrinks the drawn frame into the window's own drawable (a pixel a point); drawing goes on
    // offscreen.
    void CopyToWindow(int points_width, int points_height) const;
    // Sizes the drawable for the window's size in points; 0 x 0 when that fails.
    void Fit(int points_width, int points_height);

  private:
    explicit DenseScreen(float factor) : factor_(factor) {}
    bool Allocate(int width, int height);

    float factor_;
    GlName framebuffer_ = 0;
    GlName colour_ = 0;
    GlName depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace stunt::desktop
