/*
 * Paints the track, sky, ground and tower pictures texel by texel from a few colours, with noise
 * and hashes on fixed seeds. Each picture function builds a text key and hands it to CachedPicture
 * with the size and a painter lambda that fills a PicturePainter. The plain and the glowing track
 * picture both ask SurfaceTexel for the pattern, so their lines fall on the same texels. A sky is
 * built in layers: a gradient fills the whole panorama first, then the style's clouds, stars,
 * buildings or mountains go over it.
 */
#include "content/world_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "content/name_table.h"
#include "content/picture_painter.h"

namespace stunt::content {
namespace {

using platform::Color;

constexpr int kSurfaceSize = 64;  // one picture covers 4 m of track: 16 texels a metre
constexpr int kSkyWidth = 1024;
constexpr int kSkyHeight = 512;
constexpr int kGroundSize = 256;
constexpr float kPi = std::numbers::pi_v<float>;

// What a pattern makes of one texel: a shade of the base colour and how much of the line
// colour lies over it.
struct Texel {
    float shade = 1;
    float line = 0;
};

// A factor around 1: with noise from 0 to 1, an amount of 0.25 gives 0.875 to 1.125. The last
// argument of Fractal, 64 / 4 = 16, has to follow the divisor of x and y.
float Grain(int x, int y, std::uint32_t seed, float amount) {
    return 1 + amount * (Fractal(x / 4.0f, y / 4.0f, seed, 3, kSurfaceSize / 4) - 0.5f);
}

// Coarse grain times a speckle for each texel. The lane line is 4 texels (25 cm) wide and covers
// 18 of each 32 rows; as 64 is a multiple of 32, the dashes carry on evenly when the picture
// repeats.
Texel Asphalt(int x, int y) {
    Texel t{Grain(x, y, 11, 0.25f) * (0.92f + 0.16f * Hash01(x, y, 3)), 0};
    // A dashed lane line down the middle, and a thin edge line at the picture's side.
    if (x >= 30 && x < 34 && y % 32 < 18) t.line = 1;
    return t;
}

Texel Slabs(int x, int y) {
    const int sx = x / 32, sy = y / 32;
    Texel t{Grain(x, y, 12, 0.2f) * (0.9f + 0.2f * Hash01(sx, sy, 7)), 0};
    if (x % 32 < 2 || y % 32 < 2) t.shade *= 0.55f;  // seams
    // Touches the picture's first column and row only, so on a repeated picture it marks every
    // second seam, once in 4 m.
    if (x == 0 || y == 0) t.line = 0.5f;
    return t;
}

Texel Panels(int x, int y) {
    Texel t{Grain(x, y, 13, 0.12f) * (0.85f + 0.3f * Hash01(x / 32, y / 32, 9)), 0};
    const int px = x % 32, py = y % 32;
    if (px < 2 || py < 2) t.line = 1;  // glowing seams
    if (px > 4 && px < 28 && py > 4 && py < 28 && (px == 5 || py == 5)) t.shade *= 1.35f;
    // Offsets of -1, 0 and 1 add up to 2 at most, while an offset of 2 already gives 4: the lamp
    // is a block of 3 by 3 texels around (26, 26).
    const int dx = px - 26, dy = py - 26;
    if (dx * dx + dy * dy <= 3) t.line = 1;  // a corner lamp
    return t;
}

Texel Planks(int x, int y) {
    const int row = y / 8;
    // Each plank is cut at its own place along its length.
    const int cut = static_cast<int>(Hash01(row, 1, 5) * 64);
    // Picks one of two boards in the row. With cut at 20, x = 19 gives 63 / 64 = 0 and x = 20
    // gives 64 / 64 = 1; adding 64 keeps the sum positive for a cut from 0 to 63.
    Texel t{0.8f + 0.35f * Hash01(row, (x + 64 - cut) / 64, 17), 0};
    t.shade *= 1 + 0.3f * (Fractal(x / 16.0f, y * 1.5f, 19, 3, 4) - 0.5f);
    if (y % 8 == 0 || (x - cut + 64) % 64 == 0) t.shade *= 0.4f;  // gaps
    if (y % 8 == 4 && (x - cut + 64) % 64 == 3) t.line = 1;       // nails
    return t;
}

Texel Cobbles(int x, int y) {
    const int row = y / 8;
    // Odd rows move by half a stone, so upright joints of neighbouring rows do not line up: they
    // fall at x = 0, 8, 16 in even rows and at 4, 12, 20 in odd ones.
    const int shifted = x + (row % 2) * 4;
    Texel t{Grain(x, y, 21, 0.3f) * (0.8f + 0.35f * Hash01(shifted / 8, row, 23)), 0};
    if (shifted % 8 == 0 || y % 8 == 0) t.shade *= 0.45f;
    return t;
}

// The band is 12 rows thick in every 32. In the middle column it starts at row 0; ten columns to
// either side it starts ten rows earlier, at row 22 of the repeat before, which bends it into an
// arrow.
Texel Chevrons(int x, int y) {
    Texel t{Grain(x, y, 31, 0.18f), 0};
    // Arrows pointing along the track, the way a vehicle drives up the ramp.
    const int v = (y + std::abs(x - 32)) % 32;
    if (v < 12) t.line = 1;
    return t;
}

Texel Ribs(int x, int y) {
    Texel t{0.8f + 0.25f * std::cos(2 * kPi * x / 16.0f), 0};
    t.shade *= Grain(x, y, 41, 0.15f);
    if (y % 32 < 2) t.line = 0.8f;  // bands around a pipe
    return t;
}

// Both track pictures go through here, so a change to a pattern's line moves the painted line and
// its glow together.
Texel SurfaceTexel(SurfacePattern pattern, int x, int y) {
    switch (pattern) {
        case SurfacePattern::Asphalt:
            return Asphalt(x, y);
        case SurfacePattern::Slabs:
            return Slabs(x, y);
        case SurfacePattern::Panels:
            return Panels(x, y);
        case SurfacePattern::Planks:
            return Planks(x, y);
        case SurfacePattern::Cobbles:
            return Cobbles(x, y);
        case SurfacePattern::Chevrons:
            return Chevrons(x, y);
        case SurfacePattern::Ribs:
            return Ribs(x, y);
    }
    return {};
}

std::string SurfaceKey(const SurfaceLook& look) {
    return std::to_string(static_cast<int>(look.pattern)) + "|" + ColorKey(look.base) + "|" +
           ColorKey(look.line);
}

}  // namespace

std::optional<WorldStyle> WorldStyleNamed(std::string_view name) {
    if (name == "city") return WorldStyle::City;
    if (name == "space") return WorldStyle::Space;
    if (name == "mountains") return WorldStyle::Mountains;
    return std::nullopt;
}

std::optional<SurfacePattern> SurfacePatternNamed(std::string_view name) {
    // A new pattern needs a row here, a larger array size and a case in SurfaceTexel.
    static constexpr std::array<std::pair<std::string_view, SurfacePattern>, 7> kNames = {{
        {"asphalt", SurfacePattern::Asphalt},
        {"slabs", SurfacePattern::Slabs},
        {"panels", SurfacePattern::Panels},
        {"planks", SurfacePattern::Planks},
        {"cobbles", SurfacePattern::Cobbles},
        {"chevrons", SurfacePattern::Chevrons},
        {"ribs", SurfacePattern::Ribs},
    }};
    return Named(kNames, name);
}

platform::TexturePtr SurfacePicture(const std::string& name, const SurfaceLook& look) {
    return CachedPicture("surface|" + name + "|" + SurfaceKey(look),
                         {name, kSurfaceSize, kSurfaceSize}, [look](PicturePainter& p) {
                             for (int y = 0; y < kSurfaceSize; ++y)
                                 for (int x = 0; x < kSurfaceSize; ++x) {
                                     const Texel t = SurfaceTexel(look.pattern, x, y);
                                     // The shade is applied before the line colour goes over, so a
                                     // full-strength line shows no grain from the surface under
                                     // it.
                                     p.at(x, y) = Mix(Scale(look.base, t.shade), look.line, t.line);
                                 }
                         });
}

platform::TexturePtr SurfaceGlowPicture(const std::string& name, const SurfaceLook& look,
                                        float glow) {
    // The first word keeps this key apart from the plain picture's for the same name and look. The
    // glow is rounded to thousandths: 0.35 becomes 350, and glows that round alike share a key.
    return CachedPicture(
        "glow|" + name + "|" + SurfaceKey(look) + "|" + std::to_string(std::lround(glow * 1000)),
        {name, kSurfaceSize, kSurfaceSize}, [look, glow](PicturePainter& p) {
            for (int y = 0; y < kSurfaceSize; ++y)
                for (int x = 0; x < kSurfaceSize; ++x)
                    p.at(x, y) = Scale(look.line, glow * SurfaceTexel(look.pattern, x, y).line);
        });
}

}  // namespace stunt::content

namespace stunt::content {
namespace {

using platform::Color;

// A slow-changing value over the panorama, worked out every `step` texels and blended between:
// clouds and gas need no finer detail, and painting them texel by texel is the slow part.
class CoarseField {
  public:
    // The extra rows give at() a row below the last one to blend with. With step 2 there are 512
    // by 258 samples, and value is called for y up to 514, so it must accept rows past the
    // picture's end. The step should divide kSkyWidth, or the last column is not one whole step
    // from the first.
    CoarseField(int step, const std::function<float(int, int)>& value)
        : step_(step), columns_(kSkyWidth / step), rows_(kSkyHeight / step + 2) {
        values_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                values_[Index(c, r)] = value(c * step, r * step);
    }
    float at(int x, int y) const {
        const int c = x / step_, r = std::min(y / step_, rows_ - 2);
        const float tx = static_cast<float>(x % step_) / step_;
        const float ty = static_cast<float>(y - r * step_) / step_;
        // Columns wrap, as the panorama's right edge continues at its left: with 512 columns,
        // column 511 blends into column 0. Rows do not wrap; the limit on r keeps r + 1 inside the
        // table.
        auto v = [&](int cc, int rr) { return values_[Index(cc % columns_, rr)]; };
        const float top = v(c, r) + (v(c + 1, r) - v(c, r)) * tx;
        const float bottom = v(c, r + 1) + (v(c + 1, r + 1) - v(c, r + 1)) * tx;
        return top + (bottom - top) * ty;
    }

  private:
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }

    int step_, columns_, rows_;
    std::vector<float> values_;
};

// Rows of the panorama: row 0 looks straight up, the middle row at the horizon.
float Height(int row) {
    // Taken at the row's centre, so no row lies exactly on the horizon: row 255 gives about 0.003,
    // row 256 about -0.003.
    const float elevation = (0.5f - (static_cast<float>(row) + 0.5f) / kSkyHeight) * kPi;
    return std::sin(elevation);
}

// Writes every texel, so it must run before the layers that go over it. The square root makes the
// horizon colour fade fast: at h = 0.25 the mix is already half. Below the horizon the ground
// colour is full from h = -1/6 down.
void Gradient(PicturePainter& p, const SkyLook& look) {
    for (int y = 0; y < kSkyHeight; ++y) {
        const float h = Height(y);
        const Color c = h >= 0 ? Mix(look.horizon, look.top, std::pow(h, 0.5f))
                               : Mix(look.horizon, look.ground, std::min(-h * 6, 1.0f));
        for (int x = 0; x < kSkyWidth; ++x)
            p.at(x, y) = c;
    }
}

// Soft clouds in a band above the horizon, thinning towards the top.
void Clouds(PicturePainter& p, const Color& color, float cover, std::uint32_t seed) {
    const CoarseField field(2, [&](int x, int y) {
        // Stretched across: clouds near the horizon are seen flat.
        return Fractal(x / 48.0f, y / (10.0f + 30 * std::max(Height(y), 0.0f)), seed, 4,
                       kSkyWidth / 48);
    });
    for (int y = 0; y < kSkyHeight / 2; ++y) {
        const float h = Height(y);
        if (h < 0.02f || h > 0.7f) continue;
        const float fade = std::min((h - 0.02f) * 8, 1.0f) * (1 - h / 0.7f);
        for (int x = 0; x < kSkyWidth; ++x) {
            const float n = field.at(x, y);
            // A larger cover lowers the noise needed for cloud: at 0.45 clouds begin where the
            // noise passes 0.55 and are full from about 0.88.
            const float amount = std::clamp((n - (1 - cover)) * 3, 0.0f, 1.0f) * fade;
            if (amount > 0) p.Blend(x, y, color, amount * 0.85f);
        }
    }
}

// Blocks of towers along the horizon, with lit windows.
void Skyline(PicturePainter& p, const SkyLook& look) {
    const int horizon = kSkyHeight / 2;
    const std::array<std::pair<float, float>, 2> layers = {{{0.35f, 56}, {0.6f, 30}}};
    for (std::size_t l = 0; l < layers.size(); ++l) {
        // The first layer is taller and stays closer to the horizon colour, as if far off; the
        // second is shorter and is painted over it.
        const Color wall = Mix(look.horizon, Scale(look.top, 0.35f), layers[l].first);
        for (int x = 0, n = 0; x < kSkyWidth; ++n) {
            const int width = 6 + static_cast<int>(Hash01(n, l, 61) * 18);
            const int height = 6 + static_cast<int>(Hash01(n, l, 67) * layers[l].second);
            for (int bx = x; bx < std::min(x + width, kSkyWidth); ++bx)
                for (int by = horizon - height; by < horizon + 2; ++by) {
                    // Every third column and row may hold a window of one texel, and the hash
                    // lights some of them. At the horizon and below it the row remainder is 0 or
                    // -1, so no window appears there.
                    const bool window = (bx - x) % 3 == 1 && (horizon - by) % 3 == 1 &&
                                        Hash01(bx, by, 71 + l) < 0.22f;
                    p.at(bx, by) = window ? Mix(wall, look.accent, 0.7f) : wall;
                }
            // The width is at least 6, so x moves on even when the gap is 0, and the loop ends.
            x += width + static_cast<int>(Hash01(n, l, 73) * 4);
        }
    }
}

void Stars(PicturePainter& p, int count, std::uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(Hash01(i, 1, seed) * kSkyWidth);
        const int y = static_cast<int>(Hash01(i, 2, seed) * kSkyHeight);
        // The cube keeps most stars faint: a hash of 0.5 gives 0.39. Passing the 0.8 below takes a
        // hash above about 0.89, so roughly one star in ten gets a cross.
        const float bright = 0.3f + 0.7f * std::pow(Hash01(i, 3, seed), 3.0f);
        const float tint = Hash01(i, 4, seed);
        const Color c{bright * (0.8f + 0.2f * tint), bright * 0.9f, bright * (1.1f - 0.2f * tint),
                      1};
        p.Blend(x, y, c, 1);
        if (bright > 0.8f) {  // the brightest shine as small crosses
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                p.Blend(x + dx, y + dy, c, 0.5f);
        }
    }
}

// Clouds of gas in two colours across the whole sphere.
void Nebula(PicturePainter& p, const SkyLook& look) {
    // Takes the accent's channels in another order, so both gases follow one setting: (0.8, 0.3,
    // 0.6) gives (0.6, 0.4, 0.3).
    const Color second{look.accent.b, look.accent.r * 0.5f, look.accent.g, 1};
    const CoarseField first_gas(
        4, [](int x, int y) { return Fractal(x / 64.0f, y / 64.0f, 83, 4, kSkyWidth / 64); });
    const CoarseField second_gas(
        4, [](int x, int y) { return Fractal(x / 40.0f, y / 40.0f, 89, 3, kSkyWidth / 40); });
    for (int y = 0; y < kSkyHeight; ++y)
        for (int x = 0; x < kSkyWidth; ++x) {
            const float n = first_gas.at(x, y);
            const float m = second_gas.at(x, y);
            const float a = std::clamp((n - 0.5f) * 2.5f, 0.0f, 1.0f);
            const float b = std::clamp((m - 0.58f) * 3.0f, 0.0f, 1.0f);
            if (a > 0) p.Blend(x, y, look.accent, a * 0.45f);
            if (b > 0) p.Blend(x, y, second, b * 0.35f);
        }
}

// A ringed planet, lit from one side.
void Planet(PicturePainter& p, int cx, int cy, int radius, const Color& color) {
    // Two radii each way leave room for the ring, which ends at about 1.79 radii sideways, the
    // root of 3.2. The disc is written with p.at, so the centre must lie more than a radius inside
    // the picture.
    for (int y = -radius * 2; y <= radius * 2; ++y)
        for (int x = -radius * 2; x <= radius * 2; ++x) {
            const float fx = static_cast<float>(x) / radius, fy = static_cast<float>(y) / radius;
            const float d2 = fx * fx + fy * fy;
            // The ring: a flat ellipse, hidden behind the planet's upper half.
            const float ring = (fx * fx) / 3.2f + (fy * 4) * (fy * 4) / 3.2f;
            const bool behind = d2 < 1 && fy < 0;
            if (ring > 0.55f && ring < 1 && !behind)
                p.Blend(cx + x, cy + y, Mix(color, Color{0.9f, 0.85f, 0.7f, 1}, 0.5f), 0.7f);
            // Leaves the ring's front half on top of the disc. Skipping d2 >= 1 also keeps a
            // negative number out of the square root below.
            if (d2 >= 1 || (ring > 0.55f && ring < 1 && fy > 0)) continue;
            // Treats the disc as a ball whose surface faces (fx, fy, sqrt(1 - d2)), lit from the
            // upper left and the front. The centre gets 0.25 + 0.9 * 0.6 = 0.79.
            const float light = std::clamp(
                0.25f + 0.9f * (-fx * 0.6f - fy * 0.4f + std::sqrt(1 - d2) * 0.6f), 0.05f, 1.2f);
            const float band = 0.85f + 0.15f * std::sin(fy * 9 + fx * 1.5f);
            p.at(cx + x, cy + y) = Scale(color, light * band);
        }
}

// Mountain ranges around the horizon, far ones pale with snow on their peaks.
void Ridges(PicturePainter& p, const SkyLook& look) {
    const int horizon = kSkyHeight / 2;
    struct Range {
        float haze, base, rise;
        int period;
        std::uint32_t seed;
    };
    const Color rock{0.32f, 0.35f, 0.42f, 1};
    // The order is far to near: each later range is lower and less hazy and covers the foot of the
    // one before.
    for (const Range r : {Range{0.55f, 5, 30, 8, 101}, Range{0.35f, 3, 20, 14, 103},
                          Range{0.15f, 1, 11, 24, 107}}) {
        const Color body = Mix(rock, look.horizon, r.haze);
        for (int x = 0; x < kSkyWidth; ++x) {
            const float u = static_cast<float>(x) / kSkyWidth * r.period;
            const float peak = r.base + r.rise * Fractal(u, r.seed * 0.01f, r.seed, 4, r.period);
            // Lit faces one way, shaded the other, by the broad slope under the peak.
            const float slope = Fractal(u + 0.05f, r.seed * 0.01f, r.seed, 2, r.period) -
                                Fractal(u - 0.05f, r.seed * 0.01f, r.seed, 2, r.period);
            const Color shade = Scale(body, std::clamp(1 + slope * 3, 0.85f, 1.12f));
            const bool high = peak > r.base + r.rise * 0.62f;
            for (int up = -2; up < peak; ++up) {
                // Depth under the peak as a share of the rise. Snow reaches down 0.12 of it, 3.6
                // texels in the farthest range and 2.4 in the next; the nearest has too little
                // haze to get any.
                const float top = (peak - up) / r.rise;
                const bool snow = r.haze > 0.3f && high && top < 0.12f;
                // The top texel only as much as the ridge covers it, so the skyline is smooth.
                p.Blend(x, horizon - up, snow ? Mix(look.accent, body, 0.15f) : shade,
                        std::min(peak - static_cast<float>(up), 1.0f));
            }
        }
    }
}

void Sun(PicturePainter& p, int cx, int cy, const Color& color) {
    for (int y = -60; y <= 60; ++y)
        for (int x = -60; x <= 60; ++x) {
            const float d = std::sqrt(static_cast<float>(x * x + y * y));
            // A solid disc, then a halo that fades by a square: 0.15 at d = 30 and nothing from 60
            // on.
            const float glow = d < 9 ? 1 : std::pow(std::max(0.0f, 1 - d / 60), 2.0f) * 0.6f;
            if (glow > 0) p.Blend(cx + x, cy + y, color, glow);
        }
}

// Holds every field of SkyLook. A new field has to be added here too, or two different skies would
// get the same key.
std::string SkyKey(const std::string& name, const SkyLook& look) {
    return "sky|" + name + "|" + std::to_string(static_cast<int>(look.style)) + "|" +
           ColorKey(look.top) + ColorKey(look.horizon) + ColorKey(look.ground) +
           ColorKey(look.accent);
}

void PaintSky(PicturePainter& p, const SkyLook& look) {
    Gradient(p, look);
    switch (look.style) {
        case WorldStyle::City:
            Clouds(p, {1, 1, 1, 1}, 0.45f, 53);
            Skyline(p, look);
            break;
        case WorldStyle::Space:
            Nebula(p, look);
            // Stars go over the gas, and the planets come last so that their discs hide the stars
            // behind them.
            Stars(p, 4000, 97);
            Planet(p, kSkyWidth / 3, kSkyHeight / 3, 34, look.accent);
            Planet(p, kSkyWidth * 5 / 6, kSkyHeight / 5, 9, {0.75f, 0.75f, 0.8f, 1});
            break;
        case WorldStyle::Mountains:
            Sun(p, kSkyWidth / 2 + kSkyWidth / 8, kSkyHeight / 2 - 90, {1, 0.95f, 0.8f, 1});
            Clouds(p, {1, 1, 1, 1}, 0.3f, 59);
            Ridges(p, look);
            break;
    }
}

void PaintGround(PicturePainter& p, WorldStyle style, const Color& color) {
    for (int y = 0; y < kGroundSize; ++y)
        for (int x = 0; x < kGroundSize; ++x) {
            const float n = Fractal(x / 16.0f, y / 16.0f, 131, 4, kGroundSize / 16);
            p.at(x, y) = Scale(color, 0.75f + 0.5f * n);
        }
    if (style == WorldStyle::City) {
        // Blocks of roofs between streets, and a park here and there.
        for (int by = 0; by < 4; ++by)
            for (int bx = 0; bx < 4; ++bx) {
                // Each block is 64 texels; 8 are kept free on every side, which leaves a plot of
                // 48 and streets 16 wide.
                const int x0 = bx * 64 + 8, y0 = by * 64 + 8;
                const bool park = Hash01(bx, by, 137) < 0.2f;
                for (int k = 0; k < (park ? 1 : 5); ++k) {
                    const int w = park ? 48 : 10 + static_cast<int>(Hash01(k, bx, by) * 26);
                    const int h = park ? 48 : 10 + static_cast<int>(Hash01(by, k, bx) * 26);
                    // The room to move shrinks as the roof grows, so it stays on its plot: a roof
                    // 35 wide moves by 0 to 13, and 13 + 35 = 48.
                    const int x = x0 + static_cast<int>(Hash01(k, by, 139) * (48 - w + 1));
                    const int y = y0 + static_cast<int>(Hash01(bx, k, 149) * (48 - h + 1));
                    const float g = 0.35f + 0.4f * Hash01(k, bx * 4 + by, 151);
                    p.FillRect(x, y, x + w, y + h,
                               park ? Color{0.2f, 0.42f, 0.18f, 1} : Color{g, g, g * 1.05f, 1});
                }
                for (int s = 0; s < 64; s += 8)  // dashes down the street
                    p.FillRect(bx * 64 + s, by * 64 + 3, bx * 64 + s + 4, by * 64 + 4,
                               {0.9f, 0.85f, 0.5f, 1});
            }
    }
}

void PaintFacade(PicturePainter& p, const Color& wall, const Color& window) {
    for (int y = 0; y < kSurfaceSize; ++y)
        for (int x = 0; x < kSurfaceSize; ++x)
            p.at(x, y) = Scale(wall, Grain(x, y, 163, 0.2f));
    for (int fy = 0; fy < 2; ++fy)
        for (int fx = 0; fx < 2; ++fx) {
            // The hash takes neither of the colours, so the same panes are lit on every facade.
            const bool lit = Hash01(fx, fy, 167) < 0.5f;
            const Color pane = lit ? window : Mix(Scale(wall, 0.3f), window, 0.15f);
            p.FillRect(fx * 32 + 6, fy * 32 + 5, fx * 32 + 26, fy * 32 + 27, pane);
        }
}

}  // namespace

platform::TexturePtr SkyPanorama(const std::string& name, const SkyLook& look) {
    return CachedPicture(SkyKey(name, look), {name, kSkyWidth, kSkyHeight},
                         [look](PicturePainter& p) { PaintSky(p, look); });
}

platform::TexturePtr GroundPicture(const std::string& name, WorldStyle style,
                                   const platform::Color& color) {
    return CachedPicture("ground|" + name + "|" + ColorKey(color),
                         {name, kGroundSize, kGroundSize, color},
                         [style, color](PicturePainter& p) { PaintGround(p, style, color); });
}

platform::TexturePtr FacadePicture(const std::string& name, const platform::Color& wall,
                                   const platform::Color& window) {
    return CachedPicture("facade|" + name + "|" + ColorKey(wall) + ColorKey(window),
                         {name, kSurfaceSize, kSurfaceSize, wall},
                         [wall, window](PicturePainter& p) { PaintFacade(p, wall, window); });
}

}  // namespace stunt::content
