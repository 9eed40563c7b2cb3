/*
 * Turns key presses into a pause flag or a quit event, swallows the other input events it lists,
 * and draws a banner over everything else while the flag is set.
 */
#include "desktop/watch_layer.h"

#include <SDL.h>
#include <imgui.h>

namespace stunt::desktop {

bool WatchLayer::HandleEvent(const SDL_Event& event, const Viewport& /*viewport*/) {
    switch (event.type) {
        case SDL_KEYDOWN:
            // A held key sends repeats; without this the pause would flip back and forth until
            // release.
            if (event.key.repeat) return true;
            if (event.key.keysym.sym == SDLK_SPACE || event.key.keysym.sym == SDLK_p) {
                paused_ = !paused_;
            } else if (event.key.keysym.sym == SDLK_ESCAPE) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            return true;
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            return true;
        default:
            // Other events, including the SDL_QUIT pushed above once it is polled, are reported as
            // not taken.
            return false;
    }
}

void WatchLayer::Draw(platform::Engine& /*engine*/, const Viewport& viewport) {
    if (!paused_) return;
    const char* text = "Paused - Space to go on";
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const float size = 48 * viewport.scale;
    // The huge width limit and zero wrap width measure the text as a single line.
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0, text);
    // The extent is already in pixels, so only the layout numbers are scaled.
    const ImVec2 at{viewport.offsetX + 960 * viewport.scale - extent.x / 2,
                    viewport.offsetY + 120 * viewport.scale};
    draw->AddRectFilled({at.x - 20, at.y - 10}, {at.x + extent.x + 20, at.y + extent.y + 10},
                        IM_COL32(0, 0, 0, 160), 8);
    draw->AddText(ImGui::GetFont(), size, at, IM_COL32(255, 255, 255, 255), text);
}

}  // namespace stunt::desktop
