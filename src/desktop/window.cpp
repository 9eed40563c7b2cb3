#include "desktop/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <memory>

#include "content/game_identity.h"
#include "desktop/dense_screen.h"
#include "desktop/game_icon.h"
#include "desktop/screen_density.h"

namespace stunt::desktop {
namespace {

// Keeps every library loaded so far (among them the GL vendor library and the driver that the
// new context brought in) for the rest of the process. Closing the window would otherwise
// unload the driver, leaving what it still holds nameless to leak checkers, and a later window
// would load it all again.
void HoldLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

// The game's icon on the window (and the task bar); a failure only leaves the default.
void SetIcon(SDL_Window* window) {
    constexpr int kSize = 64;
    platform::Picture icon = GameIcon(kSize);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), kSize, kSize, 32,
                                                              kSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
}

#ifndef __EMSCRIPTEN__  // the page sizes its canvas
// The layout fills the window, so the window's physical size is the layout's: on a dense screen
// that the system does not magnify itself the window opens larger, centred, as far as the
// display holds it.
void MagnifyForDenseScreen(SDL_Window* window) {
    ScreenDensity screen;
    SDL_GetWindowSize(window, &screen.pointsWidth, &screen.pointsHeight);
    SDL_GL_GetDrawableSize(window, &screen.pixelsWidth, &screen.pixelsHeight);
    const int display = SDL_GetWindowDisplayIndex(window);
    float dots_per_inch = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, nullptr, &dots_per_inch, nullptr) == 0)
        screen.dotsPerInch = dots_per_inch;
    const float magnification = screen.Magnification();
    if (magnification <= 1) return;
    SDL_Rect room{};
    if (SDL_GetDisplayUsableBounds(display, &room) != 0) room = {};
    int top = 0, left = 0, bottom = 0, right = 0;  // the window manager's frame
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        room.w -= left + right;
        room.h -= top + bottom;
    }
    int width = screen.pointsWidth;
    int height = screen.pointsHeight;
    MagnifyWindowSize(magnification, room.w, room.h, width, height);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                          static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
}
#endif

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window);
#ifdef __EMSCRIPTEN__
    // A browser's WebGL 2 is OpenGL ES 3.0, which the renderer's calls keep to.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const std::string title =
        options.title.empty() ? std::string(content::GameName()) : options.title;
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SetIcon(w->window_);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    HoldLoadedLibraries();
#ifndef __EMSCRIPTEN__
    if (options.magnify && !options.hidden && !options.fullscreen)
        MagnifyForDenseScreen(w->window_);
#endif
    // Adaptive vsync where the driver has it, else plain vsync; neither is an error.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    if (const float factor = DenseScreen::FactorFromEnvironment(); factor != 1) {
        int width = 0, height = 0;
        w->PointSize(width, height);
        w->dense_ = DenseScreen::Make(factor, width, height);
        if (!w->dense_) {
            error = "no offscreen drawable of " + std::to_string(factor) + " pixels a point";
            return nullptr;
        }
    }
    return w;
}

bool Window::DisplayReachable(std::string& error) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool explicit_driver = asked && *asked;
    // Asked first: SDL's probing of the display servers prints its own complaints.
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!explicit_driver && !(x11 && *x11) && !(wayland && *wayland)) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if ((driver == "offscreen" || driver == "dummy") && !explicit_driver) {
        error = "no display: SDL found only its " + driver + " stand-in";
        return false;
    }
    return true;
}

Window::~Window() {
    dense_.reset();  // its GL objects go before the context
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Present() {
    if (!dense_) {
        SDL_GL_SwapWindow(window_);
        return;
    }
    int width = 0, height = 0;
    PointSize(width, height);
    dense_->CopyToWindow(width, height);
    SDL_GL_SwapWindow(window_);
    dense_->Fit(width, height);  // the next frame is drawn for the window as it is now
}

void Window::DrawableSize(int& width, int& height) const {
    if (dense_ && dense_->width() > 0) {
        width = dense_->width();
        height = dense_->height();
        return;
    }
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::PointSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

}  // namespace stunt::desktop
