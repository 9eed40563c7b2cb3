/*
 * Scrolls a row by adding the same shift to the rect of each widget under its content and keeping
 * the sum in offset_. Scroll, Reveal and Over first go through Content, which finds the shown list
 * and, when it is a different object from last time, measures how far it may move. Reveal only
 * works out a shift and leaves the bounds to Scroll.
 */
#include "desktop/list_scroll.h"

#include <algorithm>
#include <cmath>

#include "desktop/widget_draw.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace stunt::desktop {
namespace {

constexpr float kLayoutWidth = 1920;

}  // namespace

platform::GameObject* ListScroll::Content(platform::Engine& engine) {
    platform::GameObject* viewport = engine.Find("Viewport");
    platform::Transform* child = viewport ? viewport->transform().Find("Content") : nullptr;
    platform::GameObject* content = child ? &child->gameObject() : nullptr;
    if (!content || !content->activeInHierarchy()) return nullptr;
    if (content_.get() != content) {
        content_ = content;
        offset_ = 0;
        // Rects are centred on x, so an edge lies half a width away. With no widgets this stays
        // hugely negative and the bound below comes out as 0.
        float right = -1e30f;
        for (auto* widget : content->GetComponentsInChildren<platform::Widget>(true))
            right = std::max(right, widget->rect.x + std::abs(widget->rect.width) * 0.5f);
        const platform::Rect view = View(*content);
        // With the view's right edge at 1920 and the last cell ending at 3000 the bound is -1080;
        // a row that already fits gets 0 and cannot move.
        min_offset_ = std::min(0.0f, view.x + view.width * 0.5f - right);
    }
    return content;
}

platform::Rect ListScroll::View(platform::GameObject& content) const {
    // The picture behind the list, on the object above its viewport; else the whole width.
    platform::Transform* viewport = content.transform().parent();
    platform::Transform* view = viewport ? viewport->parent() : nullptr;
    if (auto* picture = view ? view->gameObject().GetComponent<platform::Widget>() : nullptr)
        return picture->rect;
    return {kLayoutWidth * 0.5f, 540, kLayoutWidth, 1080};
}

bool ListScroll::Scroll(platform::Engine& engine, float dx) {
    platform::GameObject* content = Content(engine);
    if (!content) return false;
    // At offset -1000 with a bound of -1080, a dx of -200 yields a shift of only -80.
    const float target = std::clamp(offset_ + dx, min_offset_, 0.0f);
    const float shift = target - offset_;
    if (shift == 0) return false;
    for (auto* widget : content->GetComponentsInChildren<platform::Widget>(true))
        widget->rect.x += shift;
    offset_ = target;
    return true;
}

void ListScroll::Reveal(platform::Engine& engine, const platform::Widget& widget) {
    platform::GameObject* content = Content(engine);
    if (!content) return;
    bool inside = false;
    for (platform::Transform* t = &widget.gameObject().transform(); t; t = t->parent())
        inside = inside || &t->gameObject() == content;
    if (!inside) return;
    const platform::Rect view = View(*content);
    const float half = std::abs(widget.rect.width) * 0.5f;
    const float left = view.x - view.width * 0.5f, right = view.x + view.width * 0.5f;
    if (widget.rect.x - half < left) Scroll(engine, left - (widget.rect.x - half));
    // Tests the rect as the line above may have moved it, so a cell wider than the view ends up
    // aligned by its right edge, bounds permitting.
    if (widget.rect.x + half > right) Scroll(engine, right - (widget.rect.x + half));
}

bool ListScroll::Over(platform::Engine& engine, float x, float y) {
    platform::GameObject* content = Content(engine);
    return content && RectContains(View(*content), x, y);
}

}  // namespace stunt::desktop
