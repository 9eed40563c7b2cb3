#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/front_end_layer.h"
#include "platform/media/widgets.h"
#include "platform/scene/math.h"
#include "platform/vehicle/vehicle_dashboard.h"

struct ImDrawList;
struct ImFont;

namespace stunt::desktop {

// A rectangle in window pixels, by its corners.
struct PixelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A widget's rectangle (centre and size in the logical layout) in window pixels.
PixelRect ToPixels(const platform::Rect& rect, const Viewport& viewport);
// True when the logical point lies inside the rectangle, edges included.
bool RectContains(const platform::Rect& rect, float x, float y);
// True when the rectangle covers the whole logical layout.
bool CoversLayout(const platform::Rect& rect);

// The part of a filled image that shows: horizontal fills grow from the left, vertical ones
// from the bottom. The amount is clamped to 0..1.
PixelRect FilledPart(const PixelRect& full, platform::FillMethod method, float amount);
// A radial fill: the outline of the visible sector, clockwise from twelve o'clock, starting
// and ending at the centre. Empty for nothing shown.
std::vector<platform::Vec2> RadialFillOutline(const PixelRect& full, float amount, int segments);

// Colour as RGBA8 packed the way Dear ImGui wants it (red in the low byte).
std::uint32_t Pack(const platform::Color& color);
platform::Color Multiply(const platform::Color& a, const platform::Color& b);
// How a control that cannot be pressed now looks: washed out to grey, half see-through.
platform::Color Greyed(const platform::Color& color);

// The game's sprites are names; the front end makes their look from the name.
enum class SpriteLook {
    Hidden,     // a screen's own full-screen backdrop: a container only
    Backdrop,   // a scene background: a shaded wash that lets the 3D preview show
    Card,       // a panel or notice
    Button,     // a raised, rounded button
    Glow,       // a highlight ring
    Lock,       // a padlock
    Star,       // a filled star
    EmptyStar,  // a star outline
    Bar,        // a rounded bar on a dark track
    Marker,     // a round badge with a play mark
    Grid,       // a cell grid
    Coin,       // cash: a gold coin
    Vehicle,    // a vehicle: a bus side on
    Dial,       // a gauge: a dark face with a coloured arc for its share
    Needle,     // a gauge's needle, turned about the rectangle's centre
    Confetti,   // a celebration: bits of coloured paper scattered over the rectangle
    Flat,       // any other picture: a rounded block of its colour
};
SpriteLook LookOf(std::string_view sprite, const platform::Rect& rect);
// The base colour of a sprite: fixed per name, the same on every run.
platform::Color SpriteColor(std::string_view sprite);

// Breaks text into lines no wider than max_width as `measure` measures them, at spaces and at
// line breaks; a single word wider than a line keeps a line of its own.
std::vector<std::string> WrapText(std::string_view text, float max_width,
                                  const std::function<float(std::string_view)>& measure);

// Draws widget shapes on a Dear ImGui draw list inside the current frame. Rectangles are in
// the logical layout.
class WidgetPainter {
  public:
    // `font` may be null: the frame's default font is used.
    WidgetPainter(ImDrawList& list, const Viewport& viewport, ImFont* font);

    void Sprite(std::string_view sprite, const platform::Rect& rect, platform::Color tint);
    // A filled image: the sprite clipped to its fill, over a dim track of the whole.
    void FilledSprite(const platform::Image& image, platform::Color tint);
    void Picture(std::uintptr_t texture, const platform::Rect& rect, platform::Color tint);
    // Centred in the rectangle, wrapped to its width, with a soft shadow to read over anything.
    void Label(std::string_view text, const platform::Rect& rect, float font_size,
               platform::Color color);
    // A raised button face of the colour given (buttons without a picture of their own).
    void ButtonShape(const platform::Rect& rect, platform::Color color, bool held);
    void SliderShape(const platform::Rect& rect, float fraction, platform::Color tint);
    void ToggleShape(const platform::Rect& rect, bool on, platform::Color tint);
    void Block(const platform::Rect& rect, platform::Color color, float rounding = 12);
    void Frame(const platform::Rect& rect, platform::Color color, float thickness,
               float rounding = 12);
    void Disc(platform::Vec2 centre, float radius, platform::Color color);
    void Ring(platform::Vec2 centre, float radius, platform::Color color, float thickness);
    void Triangle(platform::Vec2 a, platform::Vec2 b, platform::Vec2 c, platform::Color color);
    // A gauge whose arc, from kDialFrom to kDialTo degrees clockwise from straight up, shows
    // `share` (0 to 1): the sweep of the vehicle dashboard's needle.
    static constexpr float kDialFrom = platform::VehicleDashboard::kNeedleFrom;
    static constexpr float kDialTo = platform::VehicleDashboard::kNeedleTo;
    void Dial(const platform::Rect& rect, float share, platform::Color tint);
    // A needle from the rectangle's centre to its top edge, turned `degrees` clockwise.
    void Needle(const platform::Rect& rect, float degrees, platform::Color tint);

  private:
    void Backdrop(const PixelRect& p, platform::Color tint);
    void Raised(const PixelRect& p, platform::Color color, float rounding);
    void Lock(const PixelRect& p, platform::Color color);
    void Star(const PixelRect& p, platform::Color color, bool filled);
    void Grid(const PixelRect& p, platform::Color color);
    void Confetti(const PixelRect& p, float alpha);
    void Marker(const PixelRect& p, platform::Color color);
    void Coin(const PixelRect& p, platform::Color color);
    void Vehicle(const PixelRect& p, platform::Color color);
    float Px(float logical) const { return logical * viewport_.scale; }
    platform::Vec2 ToWindow(platform::Vec2 logical) const;

    ImDrawList& list_;
    Viewport viewport_;
    ImFont* font_;
};

}  // namespace stunt::desktop
