/*
 * Keeps one ImGui font at a pixel size that follows the window's scale. Prepare decides whether
 * the current font is still close enough; if not, Build refills the shared atlas from the font
 * file or, failing that, the built-in font, and Prepare then renews the renderer's texture. Each
 * rebuild clears the atlas, so a pointer taken from font() before it must not be used afterwards.
 */
#include "desktop/game_font.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/services/log.h"

namespace stunt::desktop {
namespace {

// Latin, its supplement and the general punctuation (dashes, quotes, the ellipsis).
const ImWchar* GlyphRanges() {
    // Pairs of first and last character, ended by 0. Static because ImGui keeps the pointer and
    // reads it when the atlas is built.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0};
    return ranges;
}

bool IsFile(const std::string& path) {
    // With an error code the check does not throw on an unreadable path; it just gives false.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

float GameFont::PixelSize(float scale) {
    // Scale 1 gives 48 pixels, 0.2 is raised to 13 and 4 is held at 160, which bounds the size of
    // the atlas.
    return std::round(std::clamp(kLayoutSize * scale, 13.0f, 160.0f));
}

void GameFont::Prepare(float scale, platform::Log& log) {
    const float pixels = PixelSize(scale);
    // A slightly wrong size is only scaled, which spares a rebuild at each step of a window
    // resize. From 48 pixels, a scale of 1.15 asks for 55 and keeps the font; 1.2 asks for 58,
    // more than 9.6 away, and rebuilds it.
    if (font_ && std::abs(pixels - pixels_) <= 0.2f * pixels_) return;
    // The renderer keeps the atlas as a texture once it has drawn a frame: make that anew.
    const bool uploaded = ImGui::GetIO().Fonts->TexID != nullptr;
    Build(pixels, log);
    if (uploaded && ImGui::GetIO().BackendRendererUserData) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
}

void GameFont::Build(float pixels, platform::Log& log) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    ImFontConfig config;
    config.SizePixels = pixels;
    from_file_ = IsFile(path_);
    font_ = from_file_ ? atlas.AddFontFromFileTTF(path_.c_str(), pixels, &config, GlyphRanges())
                       : nullptr;
    if (!font_ || !atlas.Build()) {
        if (!missing_logged_)
            log.Info("Font: cannot read " + path_ + "; the built-in font is used");
        missing_logged_ = true;
        from_file_ = false;
        // Drops the font that may have been added before its build failed, so that the built-in
        // one is the atlas's first and thus ImGui's default.
        atlas.Clear();
        config.OversampleH = 2;
        font_ = atlas.AddFontDefault(&config);
        atlas.Build();
    }
    pixels_ = pixels;
}

}  // namespace stunt::desktop
