#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/material.h"
#include "platform/scene/math.h"

namespace stunt::content {

// A picture being painted in floating-point colour, turned into a texture at the end. The game
// ships no binary pictures: every texture is painted by code.
class PicturePainter {
  public:
    PicturePainter(int width, int height, platform::Color fill = {0, 0, 0, 1});

    int width() const { return width_; }
    int height() const { return height_; }
    platform::Color& at(int x, int y);  // wraps around both ways
    // Blends `c` over the pixel by `amount` (0 keeps it, 1 replaces it).
    void Blend(int x, int y, const platform::Color& c, float amount);
    void FillRect(int x0, int y0, int x1, int y1, const platform::Color& c, float amount = 1);
    platform::TexturePtr ToTexture(const std::string& name) const;
    std::vector<std::uint8_t> ToPixels() const;  // RGBA8, row by row

  private:
    int width_, height_;
    std::vector<platform::Color> pixels_;
};

// Smooth noise in [0, 1], the same for the same arguments on every run; `period` makes it wrap
// around in x (0: no wrap).
float ValueNoise(float x, float y, std::uint32_t seed, int period = 0);
// A few octaves of it, each twice as fine and half as strong.
float Fractal(float x, float y, std::uint32_t seed, int octaves, int period = 0);
// A number in [0, 1) from integers, for scattering things.
float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed);

platform::Color Mix(const platform::Color& a, const platform::Color& b, float t);
platform::Color Scale(const platform::Color& c, float f);

// What a picture is before it is painted: its name, its size and the colour it starts from.
struct PictureCanvas {
    std::string name;
    int width = 1;
    int height = 1;
    platform::Color fill{0, 0, 0, 1};
};

// A picture shared by every scene of the process, by a key that names everything the painting
// depends on: scenes are built many times, and painting is the slow part. It is painted on the
// canvas when its pixels are first read, so a run that never looks at it never paints it.
platform::TexturePtr CachedPicture(const std::string& key, PictureCanvas canvas,
                                   std::function<void(PicturePainter&)> paint);
// A key part for a colour.
std::string ColorKey(const platform::Color& c);

}  // namespace stunt::content
