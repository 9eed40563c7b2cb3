#pragma once

#include <memory>
#include <string>

#include "desktop/window_options.h"

struct SDL_Window;  // SDL's own, only pointed to here: the .cpp files include SDL

namespace stunt::desktop {

class DenseScreen;

// An SDL window with an OpenGL 3.3 core context made current on this thread. SDL's video is
// started with the first window and stopped with it.
class Window {
  public:
    // Null on failure, with the reason in `error`.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    // False, with the reason, when no display can be reached. SDL's stand-in drivers (offscreen,
    // dummy) count only when SDL_VIDEODRIVER asks for one: a player without a display would
    // otherwise get a game that runs unseen.
    static bool DisplayReachable(std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* native() const { return window_; }
    void* context() const { return context_; }  // SDL's GL context
    // The drawable size in pixels (larger than the window's size on high-density screens).
    void DrawableSize(int& width, int& height) const;
    // The window's size in points, the unit of its mouse events.
    void PointSize(int& width, int& height) const;
    void Present();

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<DenseScreen> dense_;  // only when asked for (see DenseScreen)
};

}  // namespace stunt::desktop
