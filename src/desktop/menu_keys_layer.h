#pragma once

#include <cstdint>

#include "desktop/front_end_layer.h"
#include "desktop/list_scroll.h"
#include "desktop/menu_focus.h"

namespace stunt::desktop {

// The menus by keyboard and gamepad, and the window's own keys. While no vehicle is driven,
// the arrows or the D-pad move a drawn focus between the screen's controls and Enter, Space or
// the pad's A press it (Escape and B go back through the input layer); the keys still reach the
// input layer, which the menus do not read. F11 switches full
// screen. Losing the window's focus pauses a running level as its pause button does. The
// level list scrolls by the wheel and by a drag; a drag is no tap.
class MenuKeysLayer : public FrontEndLayer {
  public:
    bool HandleEvent(const SDL_Event& event, const Viewport& viewport) override;
    void BeforeFrame(platform::Engine& engine, const Viewport& viewport) override;
    void Draw(platform::Engine& engine, const Viewport& viewport) override;

    MenuFocus& focus() { return focus_; }
    bool focusShown() const { return shown_; }

  private:
    bool HandleKey(const SDL_Event& event);
    bool HandlePad(const SDL_Event& event);
    bool HandleDrag(const SDL_Event& event, const Viewport& viewport);
    void Move(MenuFocus::Direction direction);
    void Activate();

    // The engine of the last frame: window events arrive between frames.
    platform::Engine* engine_ = nullptr;
    bool navigating_ = false;  // as of the last frame
    bool shown_ = false;       // the keyboard or the pad was used since the mouse last was
    bool pause_due_ = false;
    MenuFocus focus_;
    ListScroll scroll_;
    std::int64_t drag_id_ = 0;
    bool dragging_ = false;  // a press on the list is down
    bool dragged_ = false;   // ... and has moved far enough to scroll rather than tap
    float drag_x_ = 0;
    float drag_start_x_ = 0;
};

}  // namespace stunt::desktop
