/*
 * Paints pictures as floating-point colours and turns them into RGBA bytes for textures.
 * PicturePainter holds the pixels, the noise functions supply repeatable variation, and Mix and
 * Scale work on colours. CachedPicture wraps a painting function in a texture that calls it later,
 * and keeps that texture under its key for the rest of the process.
 */
#include "content/picture_painter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace stunt::content {
namespace {

std::uint8_t Byte(float f) {
    // Half up, as every picture so far was made; the value is clamped, never negative.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The remainder takes the sign of v in C++, so negatives are shifted up: -1 with n 8 gives 7. n
// must not be zero.
int Wrap(int v, int n) {
    const int m = v % n;
    return m < 0 ? m + n : m;
}

std::uint32_t Mix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

// Sizes below 1 become 1, so there is at least one pixel and Wrap never divides by zero. pixels_
// is sized from width_ and height_, which must stay declared before it.
PicturePainter::PicturePainter(int width, int height, platform::Color fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

platform::Color& PicturePainter::at(int x, int y) {
    return pixels_[static_cast<std::size_t>(Wrap(y, height_)) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(Wrap(x, width_))];
}

void PicturePainter::Blend(int x, int y, const platform::Color& c, float amount) {
    platform::Color& p = at(x, y);
    p = Mix(p, c, std::clamp(amount, 0.0f, 1.0f));
}

// x1 and y1 are excluded, and coordinates outside the picture wrap: on a width of 8, x from 6 to
// 10 paints columns 6, 7, 0 and 1.
void PicturePainter::FillRect(int x0, int y0, int x1, int y1, const platform::Color& c,
                              float amount) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Blend(x, y, c, amount);
}

platform::TexturePtr PicturePainter::ToTexture(const std::string& name) const {
    return std::make_shared<platform::Texture>(name, width_, height_, ToPixels());
}

std::vector<std::uint8_t> PicturePainter::ToPixels() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels_.size() * 4);
    for (const platform::Color& c : pixels_) {
        bytes.push_back(Byte(c.r));
        bytes.push_back(Byte(c.g));
        bytes.push_back(Byte(c.b));
        bytes.push_back(Byte(c.a));
    }
    return bytes;
}

float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    const std::uint32_t h = Mix32(a * 0x9e3779b1U ^ Mix32(b + 0x632be5abU) ^ Mix32(seed));
    // The 24 bits kept fit a float exactly, so the result stays below 1; dividing all 32 bits
    // could round up to 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// Blends the hashes of the four surrounding lattice corners, first along x and then along y.
// Floor, unlike a plain cast, keeps cells continuous below zero: x -0.25 lies in cell -1 at 0.75.
float ValueNoise(float x, float y, std::uint32_t seed, int period) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    auto corner = [&](int cx, int cy) {
        // With period 4, cell 3 blends towards corner 0, which closes the seam. Only x is wrapped.
        if (period > 0) cx = Wrap(cx, period);
        return Hash01(static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy), seed);
    };
    const float top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx;
    const float bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

float Fractal(float x, float y, std::uint32_t seed, int octaves, int period) {
    float sum = 0, weight = 0, strength = 1;
    for (int o = 0; o < octaves; ++o) {
        // The seed shifts per octave so that the layers do not repeat one another's lattice.
        sum += strength * ValueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 101u, period);
        weight += strength;
        x *= 2;
        y *= 2;
        // The period doubles along with x, so every octave still closes at the same place.
        period *= 2;
        strength *= 0.5f;
    }
    // Dividing by the summed strengths, 1.75 for three octaves, keeps the result in [0, 1]. No
    // octaves give 0.
    return weight > 0 ? sum / weight : 0;
}

platform::Color Mix(const platform::Color& a, const platform::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

platform::Color Scale(const platform::Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// On a known key the canvas and paint arguments are ignored, so a key that leaves something out
// returns the wrong picture. The lock guards the map against concurrent callers. paint is kept and
// runs later, so whatever it captures must still be valid then.
platform::TexturePtr CachedPicture(const std::string& key, PictureCanvas canvas,
                                   std::function<void(PicturePainter&)> paint) {
    static std::mutex mutex;
    static std::map<std::string, platform::TexturePtr> pictures;
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = pictures.find(key);
    if (it == pictures.end()) {
        // As the painter sizes it; read before the canvas moves into the painting.
        const int width = std::max(canvas.width, 1), height = std::max(canvas.height, 1);
        // Copied first because the canvas is moved in the same argument list, whose evaluation
        // order is unspecified.
        std::string name = canvas.name;
        auto texture = std::make_shared<platform::Texture>(
            std::move(name), width, height, [canvas = std::move(canvas), paint = std::move(paint)] {
                PicturePainter p(canvas.width, canvas.height, canvas.fill);
                paint(p);
                return p.ToPixels();
            });
        it = pictures.emplace(key, std::move(texture)).first;
    }
    return it->second;
}

// Channels are rounded to thousandths, 0.5 becoming 500, so colours that differ by less can share
// a key.
std::string ColorKey(const platform::Color& c) {
    auto part = [](float f) { return std::to_string(std::lround(f * 1000)); };
    return part(c.r) + "," + part(c.g) + "," + part(c.b) + "," + part(c.a);
}

}  // namespace stunt::content
