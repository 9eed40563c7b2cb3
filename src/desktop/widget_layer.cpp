#include "desktop/widget_layer.h"

#include <imgui.h>

#include "desktop/ad_overlay.h"
#include "desktop/service_windows.h"
#include "desktop/widget_draw.h"
#include "platform/scene/engine.h"

namespace stunt::desktop {

using platform::Color;
using platform::Widget;

namespace {

bool HasPicture(const platform::GameObject& object) {
    return object.GetComponent<platform::Image>() || object.GetComponent<platform::RawImage>();
}

}  // namespace

WidgetLayer::WidgetLayer(TextureCache& textures) : textures_(textures) {}

std::vector<platform::Ref<Widget>> WidgetLayer::Collect(platform::Engine& engine) {
    std::vector<platform::Ref<Widget>> widgets;
    engine.VisitLoaded(false, [&](platform::GameObject& object) {
        for (const auto& component : object.components()) {
            auto* widget = dynamic_cast<Widget*>(component.get());
            if (widget && widget->isActiveAndEnabled()) widgets.emplace_back(widget);
        }
        return true;
    });
    return widgets;
}

const platform::Button* WidgetLayer::OwningButton(const Widget& widget) {
    if (auto* own = widget.gameObject().GetComponent<platform::Button>()) return own;
    platform::GameObject* parent = widget.gameObject().parent();
    return parent ? parent->GetComponent<platform::Button>() : nullptr;
}

bool WidgetLayer::HandleEvent(const SDL_Event& event, const Viewport& viewport) {
    const std::optional<PointerEvent> pointer = PointerEvent::From(event, viewport);
    if (!pointer) return false;
    // A press under way belongs to its widget until it ends.
    if (pointer->kind != PointerEvent::Kind::Down) return pointer_.Handle(*pointer);
    return OverlayTakes(*pointer) || pointer_.Handle(*pointer);
}

bool WidgetLayer::OverlayTakes(const PointerEvent& event) {
    if (!engine_) return false;
    // Top down: a full-screen ad, the service windows, then the ads laid over the widgets.
    backends::LocalAdNetwork* network = AdOverlay::NetworkOf(*engine_);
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
    ImFont* font = font_.font() && font_.font()->IsLoaded() ? font_.font() : nullptr;
    WidgetPainter painter(*ImGui::GetBackgroundDrawList(), viewport, font);
    for (const auto& widget : widgets)
        DrawWidget(painter, *widget);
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
    auto look = [&](Color c) {
        if (greyed) return Greyed(c);
        return held ? Multiply(c, {0.75f, 0.75f, 0.75f, 1}) : c;
    };
    if (auto* image = dynamic_cast<platform::Image*>(&widget)) {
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
    if (auto* text = dynamic_cast<platform::Text*>(&widget))
        return painter.Label(text->text, text->rect, static_cast<float>(text->fontSize),
                             greyed ? Greyed(text->color) : text->color);
    if (auto* slider = dynamic_cast<platform::Slider*>(&widget)) {
        const float range = slider->maxValue - slider->minValue;
        const float fraction = range != 0 ? (slider->value() - slider->minValue) / range : 0.0f;
        return painter.SliderShape(slider->rect, fraction,
                                   look(slider->interactable ? Color{} : Greyed({})));
    }
    if (auto* toggle = dynamic_cast<platform::Toggle*>(&widget))
        return painter.ToggleShape(toggle->rect, toggle->isOn(),
                                   look(toggle->interactable ? Color{} : Greyed({})));
    if (button && button == &widget && !HasPicture(widget.gameObject()))
        painter.ButtonShape(widget.rect, look({0.2f, 0.45f, 0.85f, 0.9f}), held);
}

}  // namespace stunt::desktop
