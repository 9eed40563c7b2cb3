#pragma once

#include <vector>

#include "platform/media/widgets.h"
#include "platform/scene/ref.h"

namespace stunt::platform {
class Engine;
}

namespace stunt::desktop {

// The keyboard's and the gamepad's place in the menus: one control of the screen (a button,
// toggle or slider that a tap would reach now) has the focus. Arrows move it to the nearest
// such control that way, Enter presses it, left and right move a focused slider.
class MenuFocus {
  public:
    enum class Direction { Up, Down, Left, Right };

    // The controls that can take the focus now, in drawing order: active, interactable and not
    // under a screen shown over them.
    static std::vector<platform::Widget*> Candidates(platform::Engine& engine);

    // Moves the focus (a focus on no candidate first lands on the top-left one). A focused
    // slider takes left and right as a change of its value by a tenth of its range.
    void Move(platform::Engine& engine, Direction direction);
    // Puts the focus on the top-left candidate when it is on none (a new screen came up).
    void Refocus(platform::Engine& engine);
    // Presses the focused button, or flips the focused toggle.
    void Activate(platform::Engine& engine);
    void Set(platform::Widget* control) { focused_ = control; }
    // The focused control while it is still a candidate, else null.
    platform::Widget* Focused(platform::Engine& engine);

  private:
    platform::Ref<platform::Widget> focused_;
};

}  // namespace stunt::desktop
