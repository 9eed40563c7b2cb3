#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/viewport.h"
#include "desktop/window_options.h"

namespace stunt::platform {
class Engine;
}

namespace stunt::desktop {

// Only declared, so that the programs that run a session need none of the window's libraries.
class FrontEndLayer;
class SceneRenderer;
class TextureCache;
class Window;

struct PlaySessionOptions {
    WindowOptions window;
    // A long stall (a dragged window, a breakpoint) is not replayed at once; a machine that draws
    // four frames a second or more still plays in real time.
    float maxFrameSeconds = 0.25f;
    // Above zero: every drawn frame advances the game by exactly this much, whatever the real
    // time, so that runs and their pictures repeat (screenshots, benchmarks, --fps).
    float fixedFrameSeconds = 0;
    // With a fixed frame time: each frame also lasts that long in real time (sooner frames wait).
    bool paceFrames = false;
    // Frames before this much game time run without drawing (a screenshot run gets to its
    // moment quickly); events, layers' BeforeFrame and the hooks still run.
    double drawFromSeconds = 0;
};

// The game in a window: it owns the window, its GL context, the ImGui frame, the scene drawing
// and the front-end layers, and runs one engine frame per drawn frame. Physics keeps its fixed
// rate inside the engine whatever the drawing rate.
class PlaySession {
  public:
    // Null when no window or GL context could be made; `error` says why.
    static std::unique_ptr<PlaySession> Open(platform::Engine& engine,
                                             const PlaySessionOptions& options, std::string& error);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Layers are called in the order added (see FrontEndLayer).
    void AddLayer(std::unique_ptr<FrontEndLayer> layer);
    // Adds the widget, input and audio layers the build has, in that order.
    void AddStandardLayers();
    // The first layer of that kind, or null (L's definition must be seen where this is used).
    template <class L>
    L* FindLayer() const {
        for (const auto& layer : layers_) {
            if (auto* found = dynamic_cast<L*>(layer.get())) return found;
        }
        return nullptr;
    }
    // Called after each engine frame, before drawing; returning false ends the loop.
    void AddFrameHook(std::function<bool(platform::Engine&)> hook);
    // Called after each frame is drawn, before it is shown; returning false ends the loop.
    void AddDrawnHook(std::function<bool(const PlaySession&)> hook);

    // One window frame: events, layers, the engine frame, drawing, present. False once the
    // window was closed, the game asked to quit or a hook ended the loop. While the hold says
    // so, it first draws frames of the game as it stands, running none.
    bool Frame();
    void SetHold(std::function<bool()> hold) { hold_ = std::move(hold); }
    // Frames until Frame() returns false.
    void Run();
    // Draws and shows the game as it stands, running no frame of it (a page whose frames a
    // script runs draws between the script's commands). Window events wait for the next Frame().
    void Redraw();

    // Every later frame advances the game by exactly this much (0: the real time).
    void SetFixedFrameSeconds(float seconds) { options_.fixedFrameSeconds = seconds; }

    platform::Engine& engine() const { return engine_; }
    Window& window() const { return *window_; }
    const Viewport& viewport() const { return viewport_; }
    TextureCache& textures() { return *textures_; }
    SceneRenderer& sceneRenderer() { return *scene_; }

  private:
    PlaySession(platform::Engine& engine, PlaySessionOptions options,
                std::unique_ptr<Window> window);
    bool HandleEvents();
    float NextFrameSeconds();
    void DrawLayers();
    // The layout laid on the window's drawable as it is now.
    void FitViewport();
    // The scene, the layers and the drawn hooks, then present; false when a hook ends the loop.
    bool DrawAndPresent();
    bool Step(bool advance);

    platform::Engine& engine_;
    PlaySessionOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::vector<std::unique_ptr<FrontEndLayer>> layers_;
    std::vector<std::function<bool(platform::Engine&)>> frame_hooks_;
    std::vector<std::function<bool(const PlaySession&)>> drawn_hooks_;
    std::function<bool()> hold_;
    Viewport viewport_;
    std::uint64_t last_counter_ = 0;
    bool imgui_ = false;
};

}  // namespace stunt::desktop
