#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "desktop/front_end_layer.h"
#include "platform/media/widgets.h"
#include "platform/scene/ref.h"

namespace stunt::desktop {

// A mouse button or a finger on the screen, in the logical layout.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    std::int64_t id = 0;  // kMouse, or the finger's id
    float x = 0;
    float y = 0;
    bool held = false;  // a Move with the button or finger down

    static constexpr std::int64_t kMouse = -1;
    // The pointer part of a window event: the left mouse button and its motion, and fingers.
    // The mouse events SDL makes up from touches are left out, so a finger counts once.
    static std::optional<PointerEvent> From(const SDL_Event& event, const Viewport& viewport);
};

// Presses the game's buttons and drags its sliders the way a player's finger does. A press
// lands on the topmost widget under the pointer (every widget takes presses, so a panel hides
// what lies under it), and goes to the nearest button, toggle or slider on that widget's object
// or its parents. A button clicks when released over itself, through the engine's own press;
// a slider follows the pointer through its setter, so its value-changed listeners run.
class WidgetPointer {
  public:
    // The widgets as drawn, bottom first: what presses can land on until the next call.
    void SetWidgets(std::vector<platform::Ref<platform::Widget>> widgets);
    // True when the event fell on a widget (or finished a press that did).
    bool Handle(const PointerEvent& event);
    // True while a pointer that went down on this control is still down.
    bool Held(const platform::Widget& control) const;

    // The topmost live widget whose rectangle holds the point, or null.
    static platform::Widget* TopAt(const std::vector<platform::Ref<platform::Widget>>& widgets,
                                   float x, float y);
    // The button, toggle or slider that a press on `hit` goes to, or null.
    static platform::Widget* ControlOf(platform::Widget* hit);
    // The slider value under a point: its range laid from the left edge to the right.
    static float SliderValueAt(const platform::Slider& slider, float x);
    // Whether a control takes a press now (interactable, active and enabled).
    static bool Takes(const platform::Widget& control);

  private:
    bool Down(const PointerEvent& event);
    bool Move(const PointerEvent& event);
    bool Up(const PointerEvent& event);

    std::vector<platform::Ref<platform::Widget>> widgets_;
    std::map<std::int64_t, platform::Ref<platform::Widget>> pressed_;
};

}  // namespace stunt::desktop
