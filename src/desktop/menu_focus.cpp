/*
 * Keeps one widget as the focus and checks it against the screen afresh at each use instead of
 * relying on the stored one. Candidates asks WidgetPointer what a tap would reach, Focused accepts
 * the stored widget only if it is in that list, and Move, Refocus and Activate build on that
 * answer. Move picks its target by the scores of Distance; First supplies the starting point when
 * there is no usable focus.
 */
#include "desktop/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/widget_layer.h"
#include "desktop/widget_pointer.h"
#include "platform/scene/engine.h"

namespace stunt::desktop {
namespace {

using Direction = MenuFocus::Direction;

// How far `to` lies from `from` going `direction`: along it, plus twice the sideways offset,
// so that a control straight ahead wins over a nearer one off to the side. Infinite when `to`
// is not that way at all.
float Distance(const platform::Rect& from, const platform::Rect& to, Direction direction) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    float along = 0, across = 0;
    switch (direction) {
        case Direction::Up:
            // Layout y grows downwards, so a control above has a negative dy.
            along = -dy, across = dx;
            break;
        case Direction::Down:
            along = dy, across = dx;
            break;
        case Direction::Left:
            along = -dx, across = dy;
            break;
        case Direction::Right:
            along = dx, across = dy;
            break;
    }
    // A control level with the start, give or take one unit, is not that way. Of the rest, one 300
    // ahead scores 300 and beats one 150 ahead but 100 aside, which scores 350.
    if (along <= 1.0f) return std::numeric_limits<float>::infinity();
    return along + 2.0f * std::abs(across);
}

// The one to start from: the top-most, then left-most.
platform::Widget* First(const std::vector<platform::Widget*>& candidates) {
    auto it = std::min_element(candidates.begin(), candidates.end(), [](auto* a, auto* b) {
        // Centres within one unit of height count as one row, where the smaller x wins.
        if (std::abs(a->rect.y - b->rect.y) > 1.0f) return a->rect.y < b->rect.y;
        return a->rect.x < b->rect.x;
    });
    return it == candidates.end() ? nullptr : *it;
}

}  // namespace

std::vector<platform::Widget*> MenuFocus::Candidates(platform::Engine& engine) {
    const auto widgets = WidgetLayer::Collect(engine);
    std::vector<platform::Widget*> result;
    for (const auto& ref : widgets) {
        platform::Widget* widget = ref.get();
        if (!widget || WidgetPointer::ControlOf(widget) != widget) continue;
        if (!WidgetPointer::Takes(*widget)) continue;
        const platform::Rect& r = widget->rect;
        // What lies on top at the widget's centre must lead back to the widget itself; one covered
        // there is left out even if its edges still show.
        if (WidgetPointer::ControlOf(WidgetPointer::TopAt(widgets, r.x, r.y)) != widget) continue;
        result.push_back(widget);
    }
    return result;
}

platform::Widget* MenuFocus::Focused(platform::Engine& engine) {
    platform::Widget* focused = focused_.get();
    if (!focused) return nullptr;
    const auto candidates = Candidates(engine);
    // focused_ is not cleared here, so a control covered for a while has the focus again once
    // uncovered, unless Move, Refocus or Set has replaced it meanwhile.
    return std::find(candidates.begin(), candidates.end(), focused) != candidates.end() ? focused
                                                                                        : nullptr;
}

void MenuFocus::Move(platform::Engine& engine, Direction direction) {
    const auto candidates = Candidates(engine);
    platform::Widget* from = Focused(engine);
    if (!from) {
        focused_ = First(candidates);
        return;
    }
    auto* slider = dynamic_cast<platform::Slider*>(from);
    if (slider && (direction == Direction::Left || direction == Direction::Right)) {
        // On a slider from 0 to 1 the step is 0.1, and 0.95 going right stops at 1. If maxValue
        // lies below minValue the step turns negative, and std::clamp still needs its smaller
        // bound first, hence the min and max.
        const float step = (slider->maxValue - slider->minValue) * 0.1f;
        const float value = slider->value() + (direction == Direction::Right ? step : -step);
        slider->SetValue(std::clamp(value, std::min(slider->minValue, slider->maxValue),
                                    std::max(slider->minValue, slider->maxValue)));
        return;
    }
    platform::Widget* best = nullptr;
    float best_distance = std::numeric_limits<float>::infinity();
    for (platform::Widget* candidate : candidates) {
        // The start is given best_distance, which is not below itself, so it cannot be chosen. On
        // a tie the candidate earlier in drawing order stays.
        const float d =
            candidate == from ? best_distance : Distance(from->rect, candidate->rect, direction);
        if (d < best_distance) {
            best = candidate;
            best_distance = d;
        }
    }
    // With nothing that way each score is infinite and the focus stays put.
    if (best) focused_ = best;
}

void MenuFocus::Refocus(platform::Engine& engine) {
    if (!Focused(engine)) focused_ = First(Candidates(engine));
}

void MenuFocus::Activate(platform::Engine& engine) {
    platform::Widget* focused = Focused(engine);
    // A press with nothing focused only shows where the focus is.
    if (!focused) {
        Refocus(engine);
        return;
    }
    if (auto* button = dynamic_cast<platform::Button*>(focused)) button->Press();
    if (auto* toggle = dynamic_cast<platform::Toggle*>(focused)) toggle->SetIsOn(!toggle->isOn());
}

}  // namespace stunt::desktop
