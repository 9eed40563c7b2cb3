#pragma once

#include "platform/media/widgets.h"
#include "platform/scene/ref.h"

namespace stunt::platform {
class Engine;
class GameObject;
}  // namespace stunt::platform

namespace stunt::desktop {

// A row of controls wider than its view (the level list: a "Content" object under a
// "Viewport", laid out in one long row) scrolls sideways, so that every cell can be reached at
// any window size: the wheel, a drag and the focus moving onto a cell off the view shift the
// content's widgets, between its first cell at its authored place and its last at the view's
// right edge.
class ListScroll {
  public:
    // Shifts the shown list's widgets by `dx` layout units (negative: towards its end), within
    // its bounds. False when no list is shown or it does not move.
    bool Scroll(platform::Engine& engine, float dx);
    // Scrolls the shown list so that `widget`, when it belongs to it, lies within the view.
    void Reveal(platform::Engine& engine, const platform::Widget& widget);
    // Whether a layout point lies on the shown list's view.
    bool Over(platform::Engine& engine, float x, float y);

  private:
    // The shown list's content, starting its bounds afresh when it is a new one; null if none.
    platform::GameObject* Content(platform::Engine& engine);
    platform::Rect View(platform::GameObject& content) const;

    platform::Ref<platform::GameObject> content_;
    float offset_ = 0;      // how far the widgets were shifted (at most 0)
    float min_offset_ = 0;  // the shift that puts the last cell at the view's right edge
};

}  // namespace stunt::desktop
