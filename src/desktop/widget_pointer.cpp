/*
 * Turns SDL mouse and finger events into points in the logical layout, and those into button
 * presses, toggle flips and slider moves. A Down finds the topmost widget, climbs to its control
 * and stores that control under the pointer's id. Later Moves and the Up with that id go to the
 * stored control wherever the pointer has gone, and the Up ends the press. Each id has its own
 * entry, so several fingers can work at once. The widget list must be bottom first, because hit
 * testing walks it from the end.
 */
#include "desktop/widget_pointer.h"

#include <SDL.h>

#include <cmath>

#include "desktop/widget_draw.h"
#include "platform/scene/game_object.h"

namespace stunt::desktop {

using platform::Button;
using platform::Slider;
using platform::Toggle;
using platform::Widget;

namespace {

// Leaves held false; the motion cases of From set it afterwards.
PointerEvent At(PointerEvent::Kind kind, std::int64_t id, float x, float y) {
    PointerEvent e;
    e.kind = kind;
    e.id = id;
    e.x = x;
    e.y = y;
    return e;
}

// The control types that take presses, in the order an object's components are asked.
Widget* ControlOn(platform::GameObject& object) {
    // Component order decides, not type: a Toggle listed ahead of a Button is the one returned.
    // Disabled controls are returned too, and Takes turns them down later.
    for (const auto& component : object.components()) {
        platform::Component* c = component.get();
        if (auto* b = dynamic_cast<Button*>(c)) return b;
        if (auto* t = dynamic_cast<Toggle*>(c)) return t;
        if (auto* s = dynamic_cast<Slider*>(c)) return s;
    }
    return nullptr;
}

}  // namespace

std::optional<PointerEvent> PointerEvent::From(const SDL_Event& event, const Viewport& viewport) {
    using Kind = PointerEvent::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Other buttons are dropped because all mouse events share the id kMouse: the release
            // of a right button would otherwise end a left press.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            return At(event.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up, kMouse,
                      viewport.PointToLogicalX(static_cast<float>(event.button.x)),
                      viewport.PointToLogicalY(static_cast<float>(event.button.y)));
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            PointerEvent e =
                At(Kind::Move, kMouse, viewport.PointToLogicalX(static_cast<float>(event.motion.x)),
                   viewport.PointToLogicalY(static_cast<float>(event.motion.y)));
            e.held = (event.motion.state & SDL_BUTTON_LMASK) != 0;
            return e;
        }
        // With a windowWidth of 1280, a finger at 0.25 stands at 320 before ToLogicalX; the mouse
        // cases start from window points and so use the PointToLogical pair.
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const Kind kind = event.type == SDL_FINGERDOWN ? Kind::Down
                              : event.type == SDL_FINGERUP ? Kind::Up
                                                           : Kind::Move;
            // A finger's place is a fraction of the window, whatever its unit.
            PointerEvent e = At(
                kind, static_cast<std::int64_t>(event.tfinger.fingerId),
                viewport.ToLogicalX(event.tfinger.x * static_cast<float>(viewport.windowWidth)),
                viewport.ToLogicalY(event.tfinger.y * static_cast<float>(viewport.windowHeight)));
            // A finger reports motion only while it touches, so its Move counts as held.
            e.held = kind == Kind::Move;
            return e;
        }
        default:
            return std::nullopt;
    }
}

// Presses under way are left alone, so a drag carries on across redraws.
void WidgetPointer::SetWidgets(std::vector<platform::Ref<Widget>> widgets) {
    widgets_ = std::move(widgets);
}

bool WidgetPointer::Handle(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEvent::Kind::Down:
            return Down(event);
        case PointerEvent::Kind::Move:
            return Move(event);
        case PointerEvent::Kind::Up:
            return Up(event);
    }
    return false;
}

bool WidgetPointer::Held(const Widget& control) const {
    // More than one pointer can be on the same control, so it stays held until the last of them is
    // released.
    for (const auto& [id, widget] : pressed_) {
        if (widget.get() == &control) return true;
    }
    return false;
}

Widget* WidgetPointer::TopAt(const std::vector<platform::Ref<Widget>>& widgets, float x, float y) {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        Widget* w = it->get();
        // The list dates from the last draw, so a widget may have been destroyed or switched off
        // since; such a one is passed over and the press reaches what lies beneath.
        if (w && w->isActiveAndEnabled() && RectContains(w->rect, x, y)) return w;
    }
    return nullptr;
}

Widget* WidgetPointer::ControlOf(Widget* hit) {
    if (!hit) return nullptr;
    // Starts at the hit's own object and stops at the first control found, even one that takes no
    // press now, so a disabled inner button shields an outer one.
    for (platform::GameObject* o = &hit->gameObject(); o; o = o->parent()) {
        if (Widget* control = ControlOn(*o)) return control;
    }
    return nullptr;
}

float WidgetPointer::SliderValueAt(const Slider& slider, float x) {
    // A rectangle of negative width is measured by its size, and one of zero width gives minValue.
    // For x 100, width 200 and values 0 to 10, the left edge is 0, so a point at 50 gives t 0.25
    // and the value 2.5. Points beyond either edge clamp to the ends.
    const float width = std::abs(slider.rect.width);
    const float t =
        width > 0 ? platform::Clamp01((x - (slider.rect.x - width * 0.5f)) / width) : 0.0f;
    return platform::Lerp(slider.minValue, slider.maxValue, t);
}

bool WidgetPointer::Takes(const Widget& control) {
    if (!control.isActiveAndEnabled()) return false;
    if (const auto* b = dynamic_cast<const Button*>(&control)) return b->CanPress();
    if (const auto* t = dynamic_cast<const Toggle*>(&control)) return t->interactable;
    if (const auto* s = dynamic_cast<const Slider*>(&control)) return s->interactable;
    return false;
}

bool WidgetPointer::Down(const PointerEvent& event) {
    Widget* hit = TopAt(widgets_, event.x, event.y);
    if (!hit) return false;
    Widget* control = ControlOf(hit);
    // A slider jumps to the pointer at once, without waiting for a Move.
    if (control && Takes(*control)) {
        pressed_[event.id] = control;
        if (auto* slider = dynamic_cast<Slider*>(control))
            slider->SetValue(SliderValueAt(*slider, event.x));
    }
    // True even with no control or a disabled one: the widget still swallows the press.
    return true;
}

bool WidgetPointer::Move(const PointerEvent& event) {
    auto it = pressed_.find(event.id);
    // Plain hovering ends here, since no press is stored for the pointer.
    if (it == pressed_.end()) return false;
    auto* slider = dynamic_cast<Slider*>(it->second.get());
    // Only x counts, and the pointer may leave the slider's rectangle. Takes is asked again
    // because the slider can be disabled in mid-drag.
    if (slider && Takes(*slider)) slider->SetValue(SliderValueAt(*slider, event.x));
    return true;
}

bool WidgetPointer::Up(const PointerEvent& event) {
    auto it = pressed_.find(event.id);
    if (it == pressed_.end()) return false;
    // Null when the control was destroyed during the press; the Up is then used up without a
    // click.
    Widget* control = it->second.get();
    // Erased before any listener runs, so Held no longer counts this pointer by the time Press or
    // SetIsOn is called.
    pressed_.erase(it);
    // A click is a press and a release on the same control, as a finger taps.
    if (!control || !Takes(*control) || ControlOf(TopAt(widgets_, event.x, event.y)) != control)
        return true;
    // A slider needs nothing here, as Down and Move have already set its value.
    if (auto* button = dynamic_cast<Button*>(control)) button->Press();
    if (auto* toggle = dynamic_cast<Toggle*>(control)) toggle->SetIsOn(!toggle->isOn());
    return true;
}

}  // namespace stunt::desktop
