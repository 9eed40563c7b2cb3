/*
 * Draws the game's widgets as simple shapes through an ImGui draw list, choosing each shape and
 * colour from the sprite's name. Layout rectangles, given by centre and size, go through the
 * viewport to become pixel rectangles, and colours are packed into 32 bits on the way to the list.
 * Sprite() is the main switch: LookOf() picks the shape, SpriteColor() the base colour, and the
 * tint multiplies it. Later shapes cover earlier ones, so the order of the calls inside each
 * method is part of the picture.
 */
#include "desktop/widget_draw.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace stunt::desktop {

using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace {

// The same layout size that Viewport::Fit() scales to the window; CoversLayout() is wrong if the
// two drift apart.
constexpr float kLayoutWidth = 1920.0f;
constexpr float kLayoutHeight = 1080.0f;

ImVec2 Im(Vec2 v) {
    return {v.x, v.y};
}

// Multiplies the alpha already there rather than replacing it: 0.85 scaled by 0.5 becomes 0.425.
Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

Color Shade(Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// The size test must come first: the subtraction is unsigned and would wrap for a text shorter
// than the ending.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// ------------------------------------------------------------------------------ layout maths

PixelRect ToPixels(const Rect& rect, const Viewport& viewport) {
    // A rect's x and y are its centre. One at (960, 540) sized 200 x 100 has its corner at (860,
    // 490); at scale 0.5 with no offset it covers pixels (430, 245) to (530, 295).
    const float left = rect.x - rect.width * 0.5f;
    const float top = rect.y - rect.height * 0.5f;
    return {viewport.offsetX + left * viewport.scale, viewport.offsetY + top * viewport.scale,
            viewport.offsetX + (left + rect.width) * viewport.scale,
            viewport.offsetY + (top + rect.height) * viewport.scale};
}

bool RectContains(const Rect& rect, float x, float y) {
    // Points on the edge count as inside, and the absolute sizes let a rect with a negative width
    // or height still be hit.
    return std::abs(x - rect.x) <= std::abs(rect.width) * 0.5f &&
           std::abs(y - rect.y) <= std::abs(rect.height) * 0.5f;
}

// Touching the edges is enough: a 1920 x 1080 rect centred at (960, 540) runs from exactly 0 to
// 1920 and 0 to 1080.
bool CoversLayout(const Rect& rect) {
    return rect.x - rect.width * 0.5f <= 0 && rect.y - rect.height * 0.5f <= 0 &&
           rect.x + rect.width * 0.5f >= kLayoutWidth &&
           rect.y + rect.height * 0.5f >= kLayoutHeight;
}

PixelRect FilledPart(const PixelRect& full, platform::FillMethod method, float amount) {
    // An amount that is not a number counts as empty, and values outside 0 to 1 are clamped.
    const float t = std::isnan(amount) ? 0.0f : platform::Clamp01(amount);
    PixelRect part = full;
    if (method == platform::FillMethod::Vertical) {
        // Vertical fills rise from the bottom edge: with y from 100 to 300 and an amount of 0.25,
        // the part starts at y = 250. Any other method grows rightwards from the left edge.
        part.y0 = full.y1 - full.height() * t;
    } else {
        part.x1 = full.x0 + full.width() * t;
    }
    return part;
}

// Returns the centre, steps + 1 rim points, then the centre again, or nothing for an empty fill.
// The rim is an ellipse when the rect is not square. An amount of 0.25 with 48 segments takes 12
// steps and gives 15 points, the last rim point lying straight to the right.
std::vector<Vec2> RadialFillOutline(const PixelRect& full, float amount, int segments) {
    const float t = std::isnan(amount) ? 0.0f : platform::Clamp01(amount);
    if (t <= 0 || segments < 1) return {};
    const Vec2 centre{(full.x0 + full.x1) * 0.5f, (full.y0 + full.y1) * 0.5f};
    const float rx = full.width() * 0.5f;
    const float ry = full.height() * 0.5f;
    // Rounding up keeps small fills visible and ensures the angle below never divides by zero. The
    // steps share the exact angle, so the sector ends at the amount and not at a whole segment.
    const int steps = std::max(1, static_cast<int>(std::ceil(static_cast<float>(segments) * t)));
    std::vector<Vec2> points{centre};
    for (int i = 0; i <= steps; ++i) {
        // Clockwise on screen (y grows downwards), from straight up.
        const float angle =
            2.0f * platform::kPi * t * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back({centre.x + rx * std::sin(angle), centre.y - ry * std::cos(angle)});
    }
    points.push_back(centre);
    return points;
}

std::uint32_t Pack(const Color& color) {
    // Rounds to the nearest byte, so 0.5 becomes 128, and turns a value that is not a number into
    // 0.
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(
            std::lround(platform::Clamp01(std::isnan(v) ? 0 : v) * 255.0f));
    };
    // Red goes in the lowest byte, the order of ImGui's default IM_COL32: {1, 0.5, 0, 1} packs to
    // 0xFF0080FF.
    return byte(color.r) | byte(color.g) << 8 | byte(color.b) << 16 | byte(color.a) << 24;
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color Greyed(const Color& color) {
    // The weights add up to 1, so white stays 1 before the wash. The next line squeezes the range
    // 0 to 1 into 0.25 to 0.75: pure red has a grey of 0.3 and comes out as 0.4, at half its
    // alpha.
    const float grey = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    const float washed = 0.5f * grey + 0.25f;
    return {washed, washed, washed, color.a * 0.5f};
}

// The first match wins, so the order of the tests matters. A name with both "glow" and "star" is a
// Glow, and "cash_bar" is a Bar because that test comes before the one for coins. A new test must
// go above any broader one that would catch its names.
SpriteLook LookOf(std::string_view sprite, const Rect& rect) {
    if (sprite.empty()) return CoversLayout(rect) ? SpriteLook::Hidden : SpriteLook::Flat;
    if (EndsWith(sprite, "_background")) return SpriteLook::Backdrop;
    if (EndsWith(sprite, "_panel") || EndsWith(sprite, "panel")) {
        // A menu's full-screen panel only groups its buttons over the background.
        return CoversLayout(rect) ? SpriteLook::Hidden : SpriteLook::Card;
    }
    if (sprite == "button" || EndsWith(sprite, "_button")) return SpriteLook::Button;
    if (EndsWith(sprite, "_dial")) return SpriteLook::Dial;
    if (EndsWith(sprite, "_needle")) return SpriteLook::Needle;
    if (Contains(sprite, "glow")) return SpriteLook::Glow;
    if (Contains(sprite, "confetti")) return SpriteLook::Confetti;
    // Matches the whole word or an ending after an underscore, so "clock" and "block" are not
    // locks.
    if (sprite == "lock" || EndsWith(sprite, "_lock")) return SpriteLook::Lock;
    if (Contains(sprite, "star")) {
        return Contains(sprite, "empty") ? SpriteLook::EmptyStar : SpriteLook::Star;
    }
    if (EndsWith(sprite, "_bar") || EndsWith(sprite, "_tag")) return SpriteLook::Bar;
    if (Contains(sprite, "marker") || Contains(sprite, "video")) return SpriteLook::Marker;
    if (EndsWith(sprite, "_grid")) return SpriteLook::Grid;
    if (Contains(sprite, "cash") && !EndsWith(sprite, "_bar")) return SpriteLook::Coin;
    if (Contains(sprite, "vehicle")) return SpriteLook::Vehicle;
    return SpriteLook::Flat;
}

Color SpriteColor(std::string_view sprite) {
    // A picture left empty is a plain plate; see-through, so it does not hide the game.
    if (sprite.empty()) return {1, 1, 1, 0.4f};
    // FNV-1a: a stable hash, so a name keeps its colour from run to run.
    std::uint32_t hash = 2166136261u;
    for (char c : sprite) {
        // The cast to an unsigned byte gives the same hash whether or not plain char is signed on
        // the platform.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    auto channel = [&](int shift) {
        // Takes one byte of the hash and maps 0 to 0.35 and 255 to 0.85, so no hashed colour is
        // near black or full white.
        return 0.35f + 0.5f * static_cast<float>((hash >> shift) & 0xffu) / 255.0f;
    };
    Color base{channel(0), channel(8), channel(16), 1};
    // Here the last match wins, the reverse of LookOf(): "star_panel" is first given the star's
    // yellow and then the panel's dark blue. Only the exact name "button" gets the orange;
    // "play_button" keeps its hashed colour.
    if (sprite == "button") base = {0.95f, 0.55f, 0.12f, 1};
    if (Contains(sprite, "glow")) base = {1.0f, 0.85f, 0.3f, 1};
    if (Contains(sprite, "star")) base = {1.0f, 0.8f, 0.1f, 1};
    if (Contains(sprite, "lock")) base = {0.8f, 0.8f, 0.85f, 1};
    if (Contains(sprite, "cash") || Contains(sprite, "price")) base = {0.25f, 0.7f, 0.3f, 1};
    if (EndsWith(sprite, "_panel") || EndsWith(sprite, "panel")) base = {0.1f, 0.13f, 0.2f, 0.85f};
    return base;
}

// Breaks at newlines first, then fills each line greedily with words as long as the measured width
// allows. With a limit of 5 and one unit per letter, "ab cd efg" gives "ab cd" and "efg". The unit
// of max_width must be the one that measure returns.
std::vector<std::string> WrapText(std::string_view text, float max_width,
                                  const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Running up to and including the size gives an empty text one empty line and keeps the line
    // after a final newline: "a\n" yields "a" and "". At that last position substr() is still in
    // range.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = 0;
        while (at <= paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string_view word = paragraph.substr(at, space - at);
            const std::string joined =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            // The check for an empty line lets a word wider than the limit stand on a line of its
            // own, without a blank line before it. Words are never split, so the caller must
            // handle such a line.
            if (!line.empty() && measure(joined) > max_width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = joined;
            }
            at = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------------------------- painter

WidgetPainter::WidgetPainter(ImDrawList& list, const Viewport& viewport, ImFont* font)
    : list_(list), viewport_(viewport), font_(font) {}

Vec2 WidgetPainter::ToWindow(Vec2 logical) const {
    return {viewport_.offsetX + logical.x * viewport_.scale,
            viewport_.offsetY + logical.y * viewport_.scale};
}

// The name's colour is multiplied by the tint, so a white, opaque tint leaves it as it is. Some
// looks use fixed colours instead and take only part of the tint.
void WidgetPainter::Sprite(std::string_view sprite, const Rect& rect, Color tint) {
    const PixelRect p = ToPixels(rect, viewport_);
    const Color color = Multiply(SpriteColor(sprite), tint);
    switch (LookOf(sprite, rect)) {
        case SpriteLook::Hidden:
            return;
        case SpriteLook::Backdrop:
            return Backdrop(p, Multiply(SpriteColor(sprite), tint));
        case SpriteLook::Card:
            list_.AddRectFilled({p.x0, p.y0}, {p.x1, p.y1}, Pack(color), Px(24));
            // The border takes just the tint's alpha, so it fades with the card but keeps its pale
            // blue.
            list_.AddRect({p.x0, p.y0}, {p.x1, p.y1}, Pack(WithAlpha({0.8f, 0.85f, 1, 1}, tint.a)),
                          Px(24), 0, std::max(1.0f, Px(4)));
            return;
        case SpriteLook::Button:
            return Raised(p, color, Px(20));
        case SpriteLook::Glow:
            // Drawn as an outline without a fill, so whatever was drawn before shows through the
            // middle.
            list_.AddRect({p.x0, p.y0}, {p.x1, p.y1}, Pack(WithAlpha(color, 0.9f)), Px(28), 0,
                          std::max(2.0f, Px(10)));
            return;
        case SpriteLook::Lock:
            return Lock(p, color);
        case SpriteLook::Star:
            return Star(p, color, true);
        case SpriteLook::EmptyStar:
            return Star(p, color, false);
        case SpriteLook::Bar:
            return Raised(p, color, p.height() * 0.5f);
        case SpriteLook::Marker:
            return Marker(p, color);
        case SpriteLook::Grid:
            return Grid(p, color);
        case SpriteLook::Coin:
            // Coins and vehicles start from their own colours, not from the one SpriteColor()
            // finds for the name.
            return Coin(p, Multiply({1, 0.8f, 0.2f, 1}, tint));
        case SpriteLook::Vehicle:
            return Vehicle(p, Multiply({0.95f, 0.75f, 0.1f, 1}, tint));
        case SpriteLook::Dial:
            // A sprite carries no reading, so the dial is drawn empty and the needle at the start
            // of the scale. To show a value, call Dial() or Needle() directly.
            return Dial(rect, 0, tint);
        case SpriteLook::Needle:
            return Needle(rect, kDialFrom, tint);
        case SpriteLook::Confetti:
            return Confetti(p, tint.a);
        case SpriteLook::Flat:
            list_.AddRectFilled({p.x0, p.y0}, {p.x1, p.y1}, Pack(color), Px(8));
            return;
    }
}

void WidgetPainter::FilledSprite(const platform::Image& image, Color tint) {
    const PixelRect full = ToPixels(image.rect, viewport_);
    // An image without a sprite uses the default Color here, not the see-through plate colour that
    // SpriteColor() gives an empty name.
    const Color color = Multiply(image.sprite.empty() ? Color{} : SpriteColor(image.sprite), tint);
    // The dark track covers the whole rect and goes in first, so it shows wherever the fill does
    // not reach.
    list_.AddRectFilled({full.x0, full.y0}, {full.x1, full.y1},
                        Pack(WithAlpha({0.05f, 0.05f, 0.08f, 1}, 0.55f * tint.a)), Px(6));
    if (image.fillMethod == platform::FillMethod::Radial360) {
        const std::vector<Vec2> outline = RadialFillOutline(full, image.fillAmount, 48);
        // A fan from the centre: the sector is not convex past half a turn.
        for (std::size_t i = 1; i + 2 < outline.size(); ++i)
            list_.AddTriangleFilled(Im(outline[0]), Im(outline[i]), Im(outline[i + 1]),
                                    Pack(color));
        return;
    }
    const PixelRect part = FilledPart(full, image.fillMethod, image.fillAmount);
    // An amount of 0 leaves a part with no width or height, for which nothing is added.
    if (part.width() > 0 && part.height() > 0)
        list_.AddRectFilled({part.x0, part.y0}, {part.x1, part.y1}, Pack(color), Px(6));
}

void WidgetPainter::Picture(std::uintptr_t texture, const Rect& rect, Color tint) {
    const PixelRect p = ToPixels(rect, viewport_);
    // TextureCache::Get() returns 0 for a texture without usable pixels; a grey plate then holds
    // its place.
    if (texture == 0) {
        list_.AddRectFilled({p.x0, p.y0}, {p.x1, p.y1},
                            Pack(WithAlpha({0.3f, 0.3f, 0.35f, 1}, tint.a)));
        return;
    }
    list_.AddImage(reinterpret_cast<ImTextureID>(texture), {p.x0, p.y0}, {p.x1, p.y1}, {0, 0},
                   {1, 1}, Pack(tint));
}

void WidgetPainter::Label(std::string_view text, const Rect& rect, float font_size, Color color) {
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    if (!font || text.empty() || font_size <= 0) return;
    float size = Px(font_size);
    // Captures size by reference, so after the shrink below the same function measures at the new
    // size. Capturing a copy would wrap and centre the text by the old widths.
    auto measure = [&](std::string_view s) {
        return font->CalcTextSizeA(size, 1e9f, 0, s.data(), s.data() + s.size()).x;
    };
    std::vector<std::string> lines = WrapText(text, Px(rect.width), measure);
    // A word wider than its box shrinks the text (to half size at most) rather than spill.
    float widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, measure(line));
    if (widest > Px(rect.width) && widest > 0) {
        // With a box 200 pixels wide, a 250 pixel line scales by 0.8. A 500 pixel line would need
        // 0.4 but stops at 0.5 and still spills. The text is wrapped again because more words may
        // fit on a line at the smaller size.
        size *= std::max(0.5f, Px(rect.width) / widest);
        lines = WrapText(text, Px(rect.width), measure);
    }
    const PixelRect p = ToPixels(rect, viewport_);
    // Centres the whole block, taking the font size as the line height: three lines of 20 around y
    // = 100 start at 70, 90 and 110. Text taller than its box spills evenly above and below.
    float y = (p.y0 + p.y1) * 0.5f - size * static_cast<float>(lines.size()) * 0.5f;
    const float shadow = std::max(1.0f, size * 0.06f);
    for (const std::string& line : lines) {
        const float x = (p.x0 + p.x1) * 0.5f - measure(line) * 0.5f;
        const char* begin = line.c_str();
        const char* end = begin + line.size();
        // The shadow goes in before the text so that it lies beneath, and its alpha follows the
        // text's so that both fade together.
        list_.AddText(font, size, {x + shadow, y + shadow},
                      Pack({0, 0, 0, 0.6f * std::clamp(color.a, 0.0f, 1.0f)}), begin, end);
        list_.AddText(font, size, {x, y}, Pack(color), begin, end);
        y += size;
    }
}

void WidgetPainter::ButtonShape(const Rect& rect, Color color, bool held) {
    // A held button is darkened to 70 percent; its shape and place do not change.
    Raised(ToPixels(rect, viewport_), Shade(color, held ? 0.7f : 1.0f), Px(18));
}

void WidgetPainter::SliderShape(const Rect& rect, float fraction, Color tint) {
    const PixelRect p = ToPixels(rect, viewport_);
    const float mid = (p.y0 + p.y1) * 0.5f;
    const float half = std::max(2.0f, p.height() * 0.2f);
    // A fraction of 0.25 on a 400 pixel track puts the knob 100 pixels from the left. The knob's
    // centre reaches both ends of the rect, so its round edge sticks out past them at 0 and 1.
    const float knob_x = p.x0 + p.width() * platform::Clamp01(fraction);
    list_.AddRectFilled({p.x0, mid - half}, {p.x1, mid + half},
                        Pack(Multiply({0.15f, 0.15f, 0.2f, 0.8f}, tint)), half);
    // The green part is laid over the full track and ends under the knob, which is drawn last to
    // hide the joint.
    list_.AddRectFilled({p.x0, mid - half}, {knob_x, mid + half},
                        Pack(Multiply({0.3f, 0.8f, 0.4f, 1}, tint)), half);
    list_.AddCircleFilled({knob_x, mid}, p.height() * 0.6f, Pack(Multiply({1, 1, 1, 1}, tint)));
}

void WidgetPainter::ToggleShape(const Rect& rect, bool on, Color tint) {
    const PixelRect p = ToPixels(rect, viewport_);
    const float side = std::min(p.width(), p.height());
    // The box is a square at the left edge, centred vertically, with sides as long as the rect's
    // shorter side. The rest of a wide rect stays empty.
    const PixelRect box{p.x0, (p.y0 + p.y1 - side) * 0.5f, p.x0 + side,
                        (p.y0 + p.y1 + side) * 0.5f};
    list_.AddRectFilled({box.x0, box.y0}, {box.x1, box.y1},
                        Pack(Multiply({0.15f, 0.15f, 0.2f, 0.9f}, tint)), side * 0.2f);
    if (on)
        list_.AddRectFilled({box.x0 + side * 0.2f, box.y0 + side * 0.2f},
                            {box.x1 - side * 0.2f, box.y1 - side * 0.2f},
                            Pack(Multiply({0.3f, 0.8f, 0.4f, 1}, tint)), side * 0.1f);
}

void WidgetPainter::Block(const Rect& rect, Color color, float rounding) {
    const PixelRect p = ToPixels(rect, viewport_);
    list_.AddRectFilled({p.x0, p.y0}, {p.x1, p.y1}, Pack(color), Px(rounding));
}

void WidgetPainter::Frame(const Rect& rect, Color color, float thickness, float rounding) {
    const PixelRect p = ToPixels(rect, viewport_);
    // The one pixel minimum keeps thin frames visible when the window is small.
    list_.AddRect({p.x0, p.y0}, {p.x1, p.y1}, Pack(color), Px(rounding), 0,
                  std::max(1.0f, Px(thickness)));
}

void WidgetPainter::Disc(Vec2 centre, float radius, Color color) {
    list_.AddCircleFilled(Im(ToWindow(centre)), Px(radius), Pack(color), 48);
}

void WidgetPainter::Ring(Vec2 centre, float radius, Color color, float thickness) {
    list_.AddCircle(Im(ToWindow(centre)), Px(radius), Pack(color), 48,
                    std::max(1.0f, Px(thickness)));
}

void WidgetPainter::Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    list_.AddTriangleFilled(Im(ToWindow(a)), Im(ToWindow(b)), Im(ToWindow(c)), Pack(color));
}

// The share runs from 0 at kDialFrom to 1 at kDialTo. The face goes in first, then the faint full
// arc, the coloured arc and the tick marks.
void WidgetPainter::Dial(const Rect& rect, float share, Color tint) {
    const PixelRect p = ToPixels(rect, viewport_);
    const ImVec2 c{(p.x0 + p.x1) * 0.5f, (p.y0 + p.y1) * 0.5f};
    const float r = std::min(p.width(), p.height()) * 0.5f;
    list_.AddCircleFilled(c, r, Pack(Multiply({0.06f, 0.07f, 0.1f, 0.8f}, tint)), 48);
    list_.AddCircle(c, r, Pack(Multiply({0.8f, 0.85f, 0.95f, 0.9f}, tint)), 48,
                    std::max(1.0f, Px(4)));
    // ImGui's arcs run clockwise from three o'clock; the dial's angles from twelve.
    auto arc = [&](float from, float to, Color color, float width) {
        // Subtracting 90 turns the dial's 0, straight up, into -90, which is where ImGui has the
        // top.
        const float start = (from - 90) * platform::kDegToRad;
        const float end = (to - 90) * platform::kDegToRad;
        list_.PathArcTo(c, r * 0.8f, start, end, 32);
        // PathStroke() also clears the path, so the next arc starts afresh instead of being joined
        // to this one.
        list_.PathStroke(Pack(Multiply(color, tint)), 0, std::max(2.0f, width));
    };
    arc(kDialFrom, kDialTo, {1, 1, 1, 0.15f}, Px(16));
    const float t = std::isnan(share) ? 0.0f : platform::Clamp01(share);
    if (t > 0)
        arc(kDialFrom, platform::Lerp(kDialFrom, kDialTo, t),
            {0.3f + 0.7f * t, 0.9f - 0.6f * t, 0.25f, 1}, Px(16));
    // Nine ticks mark the eighths of the scale, both ends included. They lie inside the arc,
    // between 0.62 and 0.7 of the radius.
    for (int i = 0; i <= 8; ++i) {
        const float a =
            platform::Lerp(kDialFrom, kDialTo, static_cast<float>(i) / 8.0f) * platform::kDegToRad;
        // Sine for x and minus cosine for y put angle 0 straight up and turn clockwise, since y
        // grows downwards.
        const ImVec2 dir{std::sin(a), -std::cos(a)};
        list_.AddLine({c.x + dir.x * r * 0.62f, c.y + dir.y * r * 0.62f},
                      {c.x + dir.x * r * 0.7f, c.y + dir.y * r * 0.7f},
                      Pack(Multiply({1, 1, 1, 0.7f}, tint)), std::max(1.0f, Px(3)));
    }
}

// Turns about the rect's centre, with degrees counted clockwise from twelve as in Dial(). The
// rect's height and width set the needle's size only: the tip reaches half the height, and the
// base is as wide as the rect.
void WidgetPainter::Needle(const Rect& rect, float degrees, Color tint) {
    const PixelRect p = ToPixels(rect, viewport_);
    const ImVec2 c{(p.x0 + p.x1) * 0.5f, (p.y0 + p.y1) * 0.5f};
    const float a = degrees * platform::kDegToRad;
    const ImVec2 dir{std::sin(a), -std::cos(a)};
    // The direction turned by a quarter: a needle pointing up, (0, -1), has its base along (1, 0).
    const ImVec2 side{-dir.y, dir.x};
    const float length = p.height() * 0.5f;
    const float half = p.width() * 0.5f;
    const std::uint32_t colour = Pack(Multiply({1, 0.35f, 0.2f, 1}, tint));
    list_.AddTriangleFilled({c.x + side.x * half, c.y + side.y * half},
                            {c.x + dir.x * length, c.y + dir.y * length},
                            {c.x - side.x * half, c.y - side.y * half}, colour);
    // The hub is wider than half the base, so it covers the needle's blunt end.
    list_.AddCircleFilled(c, half * 1.4f, colour, 16);
}

void WidgetPainter::Backdrop(const PixelRect& p, Color tint) {
    // Dark at the top and bottom, clear in the middle where the 3D preview stands.
    const std::uint32_t edge = Pack(WithAlpha(Shade(tint, 0.35f), 0.8f));
    // The same colour with no alpha, so the blend fades only in opacity and does not shift in hue.
    const std::uint32_t clear = Pack(WithAlpha(Shade(tint, 0.35f), 0.0f));
    // Two bands of 30 percent leave 40 percent clear: on a 1080 pixel backdrop, 324 at each end
    // and 432 between.
    const float band = p.height() * 0.3f;
    // The corner colours go clockwise from the upper left, so the two orders below mirror each
    // other.
    list_.AddRectFilledMultiColor({p.x0, p.y0}, {p.x1, p.y0 + band}, edge, edge, clear, clear);
    list_.AddRectFilledMultiColor({p.x0, p.y1 - band}, {p.x1, p.y1}, clear, clear, edge, edge);
}

// Three layers, back to front: a dark plate shifted down, the face, and a faint white sheen on the
// upper half. The plate reaches below the given rect by the drop, so a raised shape takes up
// slightly more room than its rect. The rounding is already in pixels.
void WidgetPainter::Raised(const PixelRect& p, Color color, float rounding) {
    const float drop = std::max(1.0f, Px(6));
    list_.AddRectFilled({p.x0, p.y0 + drop}, {p.x1, p.y1 + drop},
                        Pack(WithAlpha(Shade(color, 0.45f), color.a)), rounding);
    list_.AddRectFilled({p.x0, p.y0}, {p.x1, p.y1}, Pack(color), rounding);
    list_.AddRectFilled({p.x0 + drop, p.y0 + drop}, {p.x1 - drop, (p.y0 + p.y1) * 0.5f},
                        Pack(WithAlpha({1, 1, 1, 1}, 0.18f * color.a)), rounding);
}

void WidgetPainter::Lock(const PixelRect& p, Color color) {
    const float w = p.width();
    const float h = p.height();
    const ImVec2 centre{(p.x0 + p.x1) * 0.5f, p.y0 + h * 0.45f};
    // From pi to two pi is the upper half of the circle, as y grows downwards. The arc's centre is
    // level with the top of the body drawn next, so both ends of the shackle meet it.
    list_.PathArcTo(centre, w * 0.25f, platform::kPi, 2.0f * platform::kPi, 16);
    list_.PathStroke(Pack(color), 0, std::max(2.0f, w * 0.1f));
    list_.AddRectFilled({p.x0 + w * 0.15f, p.y0 + h * 0.45f}, {p.x1 - w * 0.15f, p.y1 - h * 0.05f},
                        Pack(color), w * 0.08f);
    list_.AddCircleFilled({centre.x, p.y0 + h * 0.68f}, w * 0.07f,
                          Pack(WithAlpha(Shade(color, 0.3f), color.a)));
}

void WidgetPainter::Star(const PixelRect& p, Color color, bool filled) {
    const Vec2 c{(p.x0 + p.x1) * 0.5f, (p.y0 + p.y1) * 0.5f};
    const float outer = std::min(p.width(), p.height()) * 0.5f;
    std::array<ImVec2, 10> points;
    // Ten points, 36 degrees apart from straight up, alternate between the tips and the inner
    // corners at 45 percent of the radius. The even ones are the tips.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float r = i % 2 == 0 ? outer : outer * 0.45f;
        const float a = platform::kPi * static_cast<float>(i) / 5.0f;
        points[i] = {c.x + r * std::sin(a), c.y - r * std::cos(a)};
    }
    if (!filled) {
        list_.AddPolyline(points.data(), static_cast<int>(points.size()), Pack(color),
                          ImDrawFlags_Closed, std::max(1.5f, outer * 0.12f));
        return;
    }
    // A star is not convex, so it is filled as ten triangles around the centre. The modulo joins
    // the last point back to the first.
    for (std::size_t i = 0; i < points.size(); ++i)
        list_.AddTriangleFilled(Im(c), points[i], points[(i + 1) % points.size()], Pack(color));
}

void WidgetPainter::Grid(const PixelRect& p, Color color) {
    list_.AddRectFilled({p.x0, p.y0}, {p.x1, p.y1}, Pack(WithAlpha(Shade(color, 0.3f), 0.5f)));
    const std::uint32_t line = Pack(WithAlpha(color, 0.6f));
    // At least 8 pixels per step limits the number of lines and lets the loops end, which a step
    // of 0 would not.
    const float step = std::max(8.0f, Px(120));
    // Lines start at the left edge, so a width that is no multiple of the step leaves a narrower
    // last cell.
    for (float x = p.x0; x <= p.x1; x += step)
        list_.AddLine({x, p.y0}, {x, p.y1}, line, std::max(1.0f, Px(2)));
    for (float y = p.y0; y <= p.y1; y += step)
        list_.AddLine({p.x0, y}, {p.x1, y}, line, std::max(1.0f, Px(2)));
}

void WidgetPainter::Confetti(const PixelRect& p, float alpha) {
    static constexpr Color kPaper[] = {{1.0f, 0.3f, 0.3f, 1},
                                       {1.0f, 0.8f, 0.1f, 1},
                                       {0.3f, 0.8f, 0.4f, 1},
                                       {0.3f, 0.6f, 1.0f, 1},
                                       {0.9f, 0.4f, 0.9f, 1}};
    // A fixed scatter (a small linear congruential walk), so every frame shows the same bits.
    std::uint32_t seed = 12345u;
    auto next = [&seed] {
        // The unsigned 32-bit overflow is intended: it is the generator's modulus.
        seed = seed * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and
        // below 1. The first call gives 342300 / 16777216, about 0.02.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const float size = std::max(3.0f, Px(14));
    for (int i = 0; i < 90; ++i) {
        // Each piece takes three numbers in the order x, y, tilt. Another call to next() in this
        // loop would move every later piece.
        const float x = p.x0 + next() * p.width();
        const float y = p.y0 + next() * p.height();
        const float tilt = next() * 0.8f - 0.4f;
        const Color paper = WithAlpha(kPaper[i % 5], alpha);
        // A slanted strip, as wide as size and half as high, whose right side moves up or down by
        // at most 0.4 of size. Only its upper left corner is kept within the rect, so pieces may
        // hang over the edges.
        list_.AddQuadFilled({x, y}, {x + size, y + size * tilt},
                            {x + size, y + size * (tilt + 0.5f)}, {x, y + size * 0.5f},
                            Pack(paper));
    }
}

void WidgetPainter::Marker(const PixelRect& p, Color color) {
    const ImVec2 c{(p.x0 + p.x1) * 0.5f, (p.y0 + p.y1) * 0.5f};
    const float r = std::min(p.width(), p.height()) * 0.5f;
    list_.AddCircleFilled(c, r, Pack(color), 32);
    // A white triangle pointing right. It reaches further right than left of the centre, which
    // balances its heavier blunt side.
    list_.AddTriangleFilled({c.x - r * 0.3f, c.y - r * 0.45f}, {c.x + r * 0.5f, c.y},
                            {c.x - r * 0.3f, c.y + r * 0.45f},
                            Pack(WithAlpha({1, 1, 1, 1}, color.a)));
}

void WidgetPainter::Coin(const PixelRect& p, Color color) {
    const ImVec2 c{(p.x0 + p.x1) * 0.5f, (p.y0 + p.y1) * 0.5f};
    const float r = std::min(p.width(), p.height()) * 0.5f;
    list_.AddCircleFilled(c, r, Pack(Shade(color, 0.7f)), 32);
    // The smaller face leaves a darker rim, 18 percent of the radius wide.
    list_.AddCircleFilled(c, r * 0.82f, Pack(color), 32);
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    // Without a font the coin is still drawn, only without its sign.
    if (!font) return;
    const float size = r * 1.2f;
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, "$");
    list_.AddText(font, size, {c.x - extent.x * 0.5f, c.y - extent.y * 0.5f},
                  Pack(Shade(color, 0.45f)), "$");
}

void WidgetPainter::Vehicle(const PixelRect& p, Color color) {
    // A bus from the side: body, a row of windows, two wheels.
    const float w = p.width();
    // The height is held to 60 percent of the width, so a tall rect does not stretch the bus: in a
    // 200 x 200 rect it is 120 high and starts 40 pixels down.
    const float h = std::min(p.height(), w * 0.6f);
    const float top = (p.y0 + p.y1 - h) * 0.5f;
    list_.AddRectFilled({p.x0, top}, {p.x1, top + h * 0.8f}, Pack(color), h * 0.12f);
    const std::uint32_t glass = Pack(WithAlpha({0.6f, 0.85f, 1, 1}, color.a));
    for (int i = 0; i < 3; ++i) {
        // The windows start at 8, 38 and 68 percent of the width and are 24 percent wide, so the
        // last ends at 92 and the margins match.
        const float x = p.x0 + w * (0.08f + 0.3f * static_cast<float>(i));
        list_.AddRectFilled({x, top + h * 0.12f}, {x + w * 0.24f, top + h * 0.42f}, glass,
                            h * 0.04f);
    }
    const std::uint32_t tyre = Pack(WithAlpha({0.1f, 0.1f, 0.1f, 1}, color.a));
    // The wheels are centred on the body's lower edge at 0.8 of the height. With a radius of 0.18
    // they end at 0.98, just inside the shape's box.
    list_.AddCircleFilled({p.x0 + w * 0.22f, top + h * 0.8f}, h * 0.18f, tyre, 20);
    list_.AddCircleFilled({p.x0 + w * 0.78f, top + h * 0.8f}, h * 0.18f, tyre, 20);
}

}  // namespace stunt::desktop
