#pragma once

#include <string>

struct ImFont;

namespace stunt::platform {
class Log;
}

namespace stunt::desktop {

// The game's text face: DejaVu Sans (Debian's fonts-dejavu-core) drawn by FreeType at a size
// made for the window, so that text stays sharp however large the window is. Without the file
// the built-in bitmap font stands in, with one log line. It is the frame's default font too.
class GameFont {
  public:
    static constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The layout's usual text size; the font is made at that many pixels times the scale.
    static constexpr float kLayoutSize = 48;

    explicit GameFont(std::string path = kDejaVuSans) : path_(std::move(path)) {}

    // Outside the ImGui frame (before NewFrame): makes the font for the window's scale when
    // there is none yet or the scale moved by more than a fifth. Needs an ImGui context.
    void Prepare(float scale, platform::Log& log);
    ImFont* font() const { return font_; }
    bool fromFile() const { return from_file_; }
    static float PixelSize(float scale);

  private:
    void Build(float pixels, platform::Log& log);

    std::string path_;
    ImFont* font_ = nullptr;
    float pixels_ = 0;
    bool from_file_ = false;
    bool missing_logged_ = false;
};

}  // namespace stunt::desktop
