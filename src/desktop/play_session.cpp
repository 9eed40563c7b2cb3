/*
 * Runs the game in a window: one pass of Step takes in window events, ticks the engine, draws the
 * scene with the front-end layers over it and presents the picture. Open makes the window and its
 * GL context first, because the scene drawing and ImGui need them, and the destructor frees them
 * last. Each pass begins by fitting viewport_ to the window, and events, layers and scene all work
 * from that one layout. Frame repeats passes without a tick while the hold lasts, then makes one
 * with it.
 */
#include "desktop/play_session.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "desktop/audio_layer.h"
#include "desktop/front_end_layer.h"
#include "desktop/input_layer.h"
#include "desktop/menu_keys_layer.h"
#include "desktop/scene_renderer.h"
#include "desktop/screen_density.h"
#include "desktop/texture_cache.h"
#include "desktop/widget_layer.h"
#include "desktop/window.h"
#include "platform/scene/engine.h"

namespace stunt::desktop {

std::unique_ptr<PlaySession> PlaySession::Open(platform::Engine& engine,
                                               const PlaySessionOptions& options,
                                               std::string& error) {
    std::unique_ptr<Window> window = Window::Open(options.window, error);
    if (!window) return nullptr;
    std::unique_ptr<PlaySession> session(new PlaySession(engine, options, std::move(window)));
    // A scene that could not be set up is found only after construction, through ok(). Returning
    // null destroys the session, whose destructor frees its GL objects while the window still
    // exists.
    if (!session->scene_->ok()) {
        error = "cannot draw the scene: " + session->scene_->error();
        return nullptr;
    }
    return session;
}

PlaySession::PlaySession(platform::Engine& engine, PlaySessionOptions options,
                         std::unique_ptr<Window> window)
    : engine_(engine),
      options_(std::move(options)),
      window_(std::move(window)),
      textures_(std::make_unique<TextureCache>()) {
    scene_ = std::make_unique<SceneRenderer>(*textures_);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the program
    ImGui_ImplSDL2_InitForOpenGL(window_->native(), window_->context());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    imgui_ = true;
    last_counter_ = SDL_GetPerformanceCounter();
}

PlaySession::~PlaySession() {
    // Layers and the scene drawing free GL and ImGui objects: before the context goes.
    layers_.clear();
    // textures_ and window_ go after this body, in reverse order of declaration, so the cache
    // outlives its users and the context outlives the cache.
    scene_.reset();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
}

void PlaySession::AddLayer(std::unique_ptr<FrontEndLayer> layer) {
    layers_.push_back(std::move(layer));
}

void PlaySession::AddStandardLayers() {
    // The menus' keys first, while no vehicle is driven; then input: the game's keys and a
    // press on the on-screen controls reach no widget.
    AddLayer(std::make_unique<MenuKeysLayer>());
    AddLayer(std::make_unique<InputLayer>());
    AddLayer(std::make_unique<WidgetLayer>(*textures_));
    AddLayer(std::make_unique<AudioLayer>());
}

void PlaySession::AddFrameHook(std::function<bool(platform::Engine&)> hook) {
    frame_hooks_.push_back(std::move(hook));
}

void PlaySession::AddDrawnHook(std::function<bool(const PlaySession&)> hook) {
    drawn_hooks_.push_back(std::move(hook));
}

bool PlaySession::HandleEvents() {
    bool open = true;
    SDL_Event event;
    // The whole queue is drained even after a quit. ImGui sees each event first; then an earlier
    // layer can keep it from the later ones.
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) open = false;
        bool consumed = false;
        for (auto& layer : layers_) {
            if (layer->HandleEvent(event, viewport_)) {
                consumed = true;
                break;
            }
        }
        // Escape is the game's pause and back key when a layer takes it; otherwise it closes.
        if (!consumed && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            open = false;
    }
    return open;
}

float PlaySession::NextFrameSeconds() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (options_.fixedFrameSeconds > 0 && options_.paceFrames) {
        // What is left of the fixed frame time is slept away, cut to whole milliseconds: at 1/60 s
        // with 4 ms gone, 12.67 ms are left and the delay is 12. A late frame does not wait.
        const double early =
            options_.fixedFrameSeconds - static_cast<double>(now - last_counter_) / frequency;
        if (early > 0) {
            SDL_Delay(static_cast<Uint32>(early * 1000.0));
            now = SDL_GetPerformanceCounter();
        }
    }
    const double real = static_cast<double>(now - last_counter_) / frequency;
    last_counter_ = now;
    if (options_.fixedFrameSeconds > 0) return options_.fixedFrameSeconds;
    // With the default limit a stall of 1.5 s advances the game by 0.25 s; the rest is dropped, as
    // last_counter_ has already moved on.
    return std::clamp(static_cast<float>(real), 0.0f, options_.maxFrameSeconds);
}

void PlaySession::DrawLayers() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The layers draw in drawable pixels, as the scene does; the backend counts in the window's
    // points, fewer than its pixels on a dense screen. No ImGui window takes the mouse: the
    // layers map it themselves (see PointerEvent).
    ImGuiIO& io = ImGui::GetIO();
    if (io.DisplaySize.x > 0 && io.DisplaySize.y > 0) {  // none while minimised
        // Must fall between the SDL backend's NewFrame, which writes DisplaySize, and
        // ImGui::NewFrame, which reads it.
        io.DisplaySize = ImVec2(static_cast<float>(viewport_.windowWidth),
                                static_cast<float>(viewport_.windowHeight));
        io.DisplayFramebufferScale = ImVec2(1, 1);
    }
    ImGui::NewFrame();
    for (auto& layer : layers_)
        layer->Draw(engine_, viewport_);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool PlaySession::Frame() {
    // Held passes still handle events, so closing the window during a hold returns false without a
    // tick. An empty hold_ means no hold.
    while (hold_ && hold_()) {
        if (!Step(false)) return false;
    }
    return Step(true);
}

void PlaySession::FitViewport() {
    ScreenDensity screen;
    window_->DrawableSize(screen.pixelsWidth, screen.pixelsHeight);
    window_->PointSize(screen.pointsWidth, screen.pointsHeight);
    viewport_ = Viewport::Fit(screen.pixelsWidth, screen.pixelsHeight, screen.PixelsPerPoint());
}

bool PlaySession::Step(bool advance) {
    FitViewport();
    bool go_on = HandleEvents();
    for (auto& layer : layers_)
        layer->BeforeFrame(engine_, viewport_);
    // Called on held passes too: it moves last_counter_ on, so time spent on hold is not handed to
    // the next tick.
    const float seconds = NextFrameSeconds();
    if (advance) {
        engine_.Tick(seconds);
        // The hook stands to the left of && so that it runs even when an event or an earlier hook
        // has already ended the loop.
        for (auto& hook : frame_hooks_)
            go_on = hook(engine_) && go_on;
    }

    if (engine_.time().timePrecise() >= options_.drawFromSeconds) go_on = DrawAndPresent() && go_on;
    return go_on && !engine_.quitRequested();
}

bool PlaySession::DrawAndPresent() {
    bool go_on = true;
    scene_->Draw(engine_, viewport_.windowWidth, viewport_.windowHeight);
    DrawLayers();
    textures_->Collect();
    for (auto& hook : drawn_hooks_)
        go_on = hook(*this) && go_on;
    window_->Present();
    return go_on;
}

void PlaySession::Redraw() {
    FitViewport();
    // The hooks' result is dropped: one that returns false here does not end the loop.
    DrawAndPresent();
}

void PlaySession::Run() {
    while (Frame()) {
    }
}

}  // namespace stunt::desktop
