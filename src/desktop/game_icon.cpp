#include "desktop/game_icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace stunt::desktop {
namespace {

struct Colour {
    float r, g, b, a;
};

// Samples per pixel side: smooth edges at small sizes.
constexpr int kSamples = 4;

// Inside a square of corner radius `r` spanning 0..1 on both axes.
bool InRoundedTile(float x, float y, float r) {
    const float cx = std::clamp(x, r, 1 - r), cy = std::clamp(y, r, 1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= 0 && x <= 1 && y >= 0 &&
           y <= 1;
}

// The road's half width at height y (0 top, 1 bottom): narrow at the horizon.
float RoadHalfWidth(float y) {
    return 0.06f + 0.30f * y;
}

// The colour at a point of the unit tile (y down).
Colour ColourAt(float x, float y) {
    if (!InRoundedTile(x, y, 0.18f)) return {0, 0, 0, 0};
    const Colour sky{0.35f + 0.25f * y, 0.65f + 0.15f * y, 0.95f, 1};
    if (y < 0.30f) return sky;
    const float half = RoadHalfWidth(y);
    const float dx = std::abs(x - 0.5f);
    if (dx > half) return {0.30f, 0.70f, 0.30f, 1};  // grass
    if (dx > half - 0.03f) return {1, 1, 1, 1};      // the road's edges
    // Hopscotch squares up the middle, growing towards the viewer.
    constexpr std::array<std::array<float, 2>, 3> kSquares = {
        {{0.36f, 0.50f}, {0.53f, 0.70f}, {0.73f, 0.94f}}};
    for (const auto& [top, bottom] : kSquares) {
        const float side = (bottom - top) * 0.5f;
        if (y < top || y > bottom || dx > side) continue;
        const bool frame = y < top + 0.025f || y > bottom - 0.025f || dx > side - 0.025f;
        return frame ? Colour{1, 1, 1, 1} : Colour{1.0f, 0.62f, 0.10f, 1};
    }
    return {0.22f, 0.22f, 0.26f, 1};  // asphalt
}

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

}  // namespace

platform::Picture GameIcon(int size) {
    size = std::max(size, 16);
    platform::Picture picture;
    picture.width = picture.height = static_cast<std::uint32_t>(size);
    picture.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float step = 1.0f / static_cast<float>(size * kSamples);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Colour sum{0, 0, 0, 0};
            for (int s = 0; s < kSamples * kSamples; ++s) {
                const int sample_x = px * kSamples + s % kSamples;
                const int sample_y = py * kSamples + s / kSamples;  // whole rows of samples
                const float x = (static_cast<float>(sample_x) + 0.5f) * step;
                const float y = (static_cast<float>(sample_y) + 0.5f) * step;
                const Colour c = ColourAt(x, y);
                // Premultiplied while summed, so that edges do not darken.
                sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
            }
            const std::size_t at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                    static_cast<std::size_t>(px)) *
                                   4;
            const float alpha = sum.a / static_cast<float>(kSamples * kSamples);
            const float unmultiply = sum.a > 0 ? 1.0f / sum.a : 0.0f;
            picture.pixels[at] = Byte(sum.r * unmultiply);
            picture.pixels[at + 1] = Byte(sum.g * unmultiply);
            picture.pixels[at + 2] = Byte(sum.b * unmultiply);
            picture.pixels[at + 3] = Byte(alpha);
        }
    }
    return picture;
}

}  // namespace stunt::desktop
