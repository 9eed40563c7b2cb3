/*
 * Checks the size and source of the font that GameFont puts into ImGui's atlas. Prepare is called
 * with successive scales, and the tests look at whether the font was rebuilt, kept or replaced by
 * the built-in one, and what was logged.
 */
#include "desktop/game_font.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>

#include "platform/services/log.h"

namespace stunt::desktop {
namespace {

// An ImGui context of its own, without a window: the atlas builds on the CPU.
struct ImGuiContextScope {
    ImGuiContextScope() { ImGui::CreateContext(); }
    ImGuiContextScope(const ImGuiContextScope&) = delete;  // destroys its context once
    ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;
    ~ImGuiContextScope() { ImGui::DestroyContext(); }
};

TEST(GameFont, IsMadeForTheWindowsScaleAndRemadeOnlyWhenItMovesMuch) {
    if (!std::filesystem::exists(GameFont::kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core";
    // Declared before the font, so it is destroyed after it; ImGui::GetIO needs a current context.
    ImGuiContextScope context;
    platform::Log log;
    GameFont font;
    font.Prepare(1280.0f / 1920.0f, log);
    ASSERT_NE(font.font(), nullptr);
    EXPECT_TRUE(font.fromFile());
    // The size follows the scale from 48 at full HD: 48 * 1280 / 1920 = 32. The next scale would
    // give about 34, too near to rebuild.
    EXPECT_FLOAT_EQ(font.font()->FontSize, 32);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], font.font()) << "the frame's default font too";
    font.Prepare(1366.0f / 1920.0f, log);  // a little larger: kept
    EXPECT_FLOAT_EQ(font.font()->FontSize, 32);
    font.Prepare(1.0f, log);  // full HD
    EXPECT_FLOAT_EQ(font.font()->FontSize, 48);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GameFont, WithoutItsFileTheBuiltInFontStandsInWithOneLogLine) {
    ImGuiContextScope context;
    platform::Log log;
    GameFont font("/nonexistent/DejaVuSans.ttf");
    font.Prepare(0.5f, log);
    // A second scale must not repeat the log line.
    font.Prepare(2.0f, log);
    ASSERT_NE(font.font(), nullptr);
    EXPECT_FALSE(font.fromFile());
    EXPECT_TRUE(font.font()->IsLoaded());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("built-in font"), std::string::npos);
}

}  // namespace
}  // namespace stunt::desktop
