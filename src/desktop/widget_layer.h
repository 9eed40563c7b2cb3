#pragma once

#include <vector>

#include "desktop/front_end_layer.h"
#include "desktop/game_font.h"
#include "desktop/texture_cache.h"
#include "desktop/widget_pointer.h"
#include "platform/media/widgets.h"
#include "platform/scene/ref.h"

namespace stunt::desktop {

class WidgetPainter;

// Draws every active widget of the loaded scenes at its rectangle, and over them the ads and
// the service windows; presses and drags from the mouse or fingers go to the topmost of them.
// It draws on Dear ImGui's background list inside the frame the window opens.
class WidgetLayer : public FrontEndLayer {
  public:
    explicit WidgetLayer(TextureCache& textures);

    bool HandleEvent(const SDL_Event& event, const Viewport& viewport) override;
    void BeforeFrame(platform::Engine& engine, const Viewport& viewport) override;
    void Draw(platform::Engine& engine, const Viewport& viewport) override;

    // Every active and enabled widget of the loaded scenes, in drawing order: the active
    // scene before the persistent one, parents before children, components in their order.
    static std::vector<platform::Ref<platform::Widget>> Collect(platform::Engine& engine);
    // The button whose look a widget takes: one on its own object, else on its parent (a
    // button's label).
    static const platform::Button* OwningButton(const platform::Widget& widget);

    const WidgetPointer& pointer() const { return pointer_; }

  private:
    void DrawWidget(WidgetPainter& painter, platform::Widget& widget);
    // Presses that land on an ad or a service window before the widgets under them.
    bool OverlayTakes(const PointerEvent& event);

    TextureCache& textures_;
    WidgetPointer pointer_;
    // The engine of the last frame: window events arrive between frames.
    platform::Engine* engine_ = nullptr;
    GameFont font_;
};

}  // namespace stunt::desktop
