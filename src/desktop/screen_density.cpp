#include "desktop/screen_density.h"

#include <algorithm>
#include <cmath>

namespace stunt::desktop {
namespace {

constexpr float kOrdinaryDotsPerInch = 96;
// Below this many times the ordinary density a window is left as asked: a screen of 100 or 110
// dots per inch is an ordinary one.
constexpr float kDenseFrom = 1.2f;
constexpr float kMostMagnification = 4;

}  // namespace

float ScreenDensity::PixelsPerPoint() const {
    if (pointsWidth <= 0 || pixelsWidth <= 0) return 1;
    return static_cast<float>(pixelsWidth) / static_cast<float>(pointsWidth);
}

float ScreenDensity::Magnification() const {
    // The system magnifies points already (its drawable is larger than the window): the
    // window's size is physical as it stands.
    if (PixelsPerPoint() > 1.05f) return 1;
    if (!(dotsPerInch > 0)) return 1;
    const float factor = dotsPerInch / kOrdinaryDotsPerInch;
    if (factor < kDenseFrom) return 1;
    return std::min(std::round(factor * 4) / 4, kMostMagnification);
}

void MagnifyWindowSize(float magnification, int room_width, int room_height, int& width,
                       int& height) {
    if (!(magnification > 1) || width <= 0 || height <= 0) return;
    float grown = magnification;
    if (room_width > 0 && room_height > 0) {
        grown = std::min({grown, static_cast<float>(room_width) / static_cast<float>(width),
                          static_cast<float>(room_height) / static_cast<float>(height)});
    }
    if (grown <= 1) return;
    width = static_cast<int>(std::lround(static_cast<float>(width) * grown));
    height = static_cast<int>(std::lround(static_cast<float>(height) * grown));
}

}  // namespace stunt::desktop
