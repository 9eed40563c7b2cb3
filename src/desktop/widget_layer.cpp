/*
 * Each frame gathers the shown widgets into one bottom-first list, paints them in that order and
 * then hands the same list to the pointer handler, so presses are tested against what was last
 * drawn. Ads and service windows are painted over the widgets and are offered a new press before
 * them. Window events arrive without an engine, so the layer keeps the one passed to BeforeFrame
 * or Draw for them. Draw needs an open Dear ImGui frame, since it paints on that frame's
 * background list.
 */
#include "desktop/widget_layer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "desktop/ad_overlay.h"
#include "desktop/service_windows.h"
#include "desktop/widget_draw.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace stunt::desktop {

using platform::Color;
using platform::Widget;

namespace {

// Matches by address, so two components of the same type on one object still get different
// indices.
std::size_t ComponentIndex(const platform::Component& component) {
    const auto& all = component.gameObject().components();
    return static_cast<std::size_t>(
        std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.get() == &component; }) -
        all.begin());
}

// An object with either of these gets its look from that component, so DrawWidget leaves out the
// plain button face.
bool HasPicture(const platform::GameObject& object) {
    return object.GetComponent<platform::Image>() || object.GetComponent<platform::RawImage>();
}

}  // namespace

// Only a reference is kept, so the cache has to outlive the layer.
WidgetLayer::WidgetLayer(TextureCache& textures) : textures_(textures) {}

std::vector<platform::Ref<Widget>> WidgetLayer::Collect(platform::Engine& engine) {
    // The engine's list of widgets holds them in creation order, hidden ones too; the drawing
    // order is the scenes' order, which the few shown ones are sorted into.
    struct Placed {
        Widget* widget;
        std::vector<std::size_t> path;  // the scene, then the sibling index of each ancestor
        std::size_t component;
    };
    std::vector<Placed> shown;
    engine.ForEachListed<Widget>([&](Widget& widget) {
        if (!widget.isActiveAndEnabled()) return;
        const platform::GameObject& object = widget.gameObject();
        const platform::Scene* scene = &object.scene();
        // A scene still loading in the background is not drawn yet.
        if (scene != &engine.activeScene() && scene != &engine.persistentScene()) return;
        Placed placed{&widget, {}, ComponentIndex(widget)};
        for (const platform::Transform* t = &object.transform(); t; t = t->parent())
            placed.path.push_back(t->GetSiblingIndex());
        // The path is built from the widget up to its root, so the scene goes in last and the
        // reversal puts it first. A widget that is child 2 of root 1 in the active scene collects
        // {2, 1, 0}, which becomes {0, 1, 2}; the leading 1 of the persistent scene sorts all of
        // its widgets later, hence on top.
        placed.path.push_back(scene == &engine.activeScene() ? 0 : 1);
        std::reverse(placed.path.begin(), placed.path.end());
        shown.push_back(std::move(placed));
    });
    // A parent's path is a prefix of its children's, so it sorts before them.
    std::sort(shown.begin(), shown.end(), [](const Placed& a, const Placed& b) {
        // Vectors compare element by element: {0, 1} comes before {0, 1, 2}, and that before {0,
        // 2}. Equal paths mean two widgets on one object, which their component order settles.
        return a.path != b.path ? a.path < b.path : a.component < b.component;
    });
    std::vector<platform::Ref<Widget>> widgets;
    widgets.reserve(shown.size());
    for (const Placed& placed : shown)
        widgets.emplace_back(placed.widget);
    return widgets;
}

const platform::Button* WidgetLayer::OwningButton(const Widget& widget) {
    if (auto* own = widget.gameObject().GetComponent<platform::Button>()) return own;
    platform::GameObject* parent = widget.gameObject().parent();
    // Looks one level up only, so a label nested deeper does not grey or darken with the button,
    // although ControlOf climbs further and would still send its press there.
    return parent ? parent->GetComponent<platform::Button>() : nullptr;
}

bool WidgetLayer::HandleEvent(const SDL_Event& event, const Viewport& viewport) {
    const std::optional<PointerEvent> pointer = PointerEvent::From(event, viewport);
    if (!pointer) return false;
    // A press under way belongs to its widget until it ends.
    if (pointer->kind != PointerEvent::Kind::Down) return pointer_.Handle(*pointer);
    // When an overlay takes the press, pointer_ never sees the Down and so records nothing for it.
    return OverlayTakes(*pointer) || pointer_.Handle(*pointer);
}

bool WidgetLayer::OverlayTakes(const PointerEvent& event) {
    // Before the first frame there is no engine to ask, so the press falls through to the widgets.
    if (!engine_) return false;
    // Top down: a full-screen ad, the service windows, then the ads laid over the widgets.
    backends::LocalAdNetwork* network = AdOverlay::NetworkOf(*engine_);
    // While a full-screen ad is up its answer is final: the service windows and the anchored ads
    // are not asked.
    if (network && network->fullScreenAd()) return AdOverlay::Press(*network, event.x, event.y);
    if (ServiceWindows::Press(*engine_, event.x, event.y)) return true;
    return network && AdOverlay::Press(*network, event.x, event.y);
}

void WidgetLayer::BeforeFrame(platform::Engine& engine, const Viewport& viewport) {
    engine_ = &engine;
    if (ImGui::GetCurrentContext()) font_.Prepare(viewport.scale, engine.log());
}

void WidgetLayer::Draw(platform::Engine& engine, const Viewport& viewport) {
    engine_ = &engine;
    std::vector<platform::Ref<Widget>> widgets = Collect(engine);
    // A font that is absent or not loaded yet becomes null, which the painter takes as the frame's
    // default font.
    ImFont* font = font_.font() && font_.font()->IsLoaded() ? font_.font() : nullptr;
    WidgetPainter painter(*ImGui::GetBackgroundDrawList(), viewport, font);
    for (const auto& widget : widgets)
        DrawWidget(painter, *widget);
    // Moved only once the loop is done with it. The pointer keeps the list until the next Draw,
    // and it holds Refs because widgets can go away in between.
    pointer_.SetWidgets(std::move(widgets));

    backends::LocalAdNetwork* network = AdOverlay::NetworkOf(engine);
    if (network) AdOverlay::DrawAnchored(painter, *network);
    ServiceWindows::Draw(painter, engine);
    if (network) AdOverlay::DrawFullScreen(painter, *network, engine.time().realtimePrecise());
}

void WidgetLayer::DrawWidget(WidgetPainter& painter, Widget& widget) {
    const platform::Button* button = OwningButton(widget);
    const bool greyed = button && !button->interactable;
    const bool held = button && pointer_.Held(*button);
    // Grey wins over the held look. A held control keeps its alpha and has red, green and blue
    // scaled to three quarters, so 0.8 becomes 0.6.
    auto look = [&](Color c) {
        if (greyed) return Greyed(c);
        return held ? Multiply(c, {0.75f, 0.75f, 0.75f, 1}) : c;
    };
    if (auto* image = dynamic_cast<platform::Image*>(&widget)) {
        // Tested before the sprite's name, so a filled image is drawn by its fill even when its
        // name would make it a dial or needle.
        if (image->filled) return painter.FilledSprite(*image, look(image->color));
        // Gauges show their share and their turn, which a plain sprite has not.
        switch (LookOf(image->sprite, image->rect)) {
            case SpriteLook::Dial:
                return painter.Dial(image->rect, image->fillAmount, look(image->color));
            case SpriteLook::Needle:
                return painter.Needle(image->rect, image->transform().localEulerAngles().z,
                                      look(image->color));
            default:
                break;
        }
        return painter.Sprite(image->sprite, image->rect, look(image->color));
    }
    if (auto* raw = dynamic_cast<platform::RawImage*>(&widget))
        return painter.Picture(textures_.Get(raw->texture), raw->rect, look(raw->color));
    // Text greys with its button but does not darken while the button is held.
    if (auto* text = dynamic_cast<platform::Text*>(&widget))
        return painter.Label(text->text, text->rect, static_cast<float>(text->fontSize),
                             greyed ? Greyed(text->color) : text->color);
    if (auto* slider = dynamic_cast<platform::Slider*>(&widget)) {
        const float range = slider->maxValue - slider->minValue;
        // With a range of 10 to 20 and a value of 12.5 the fraction is 0.25. Equal ends give 0
        // instead of a division by zero.
        const float fraction = range != 0 ? (slider->value() - slider->minValue) / range : 0.0f;
        // Two things can grey a slider: its own interactable flag here, and a button that owns it
        // through look.
        return painter.SliderShape(slider->rect, fraction,
                                   look(slider->interactable ? Color{} : Greyed({})));
    }
    if (auto* toggle = dynamic_cast<platform::Toggle*>(&widget))
        return painter.ToggleShape(toggle->rect, toggle->isOn(),
                                   look(toggle->interactable ? Color{} : Greyed({})));
    // Reached by widgets that are none of the types above; only the button component itself paints
    // a face, and other kinds draw nothing.
    if (button && button == &widget && !HasPicture(widget.gameObject()))
        painter.ButtonShape(widget.rect, look({0.2f, 0.45f, 0.85f, 0.9f}), held);
}

}  // namespace stunt::desktop
