#pragma once

#include <string>

namespace stunt::desktop {

// How the game's window opens.
struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // benchmarks draw without showing anything
    // On a dense screen that the system leaves as it is, the window opens as many times larger
    // as the layout needs to read at its size on an ordinary screen (see ScreenDensity). Off:
    // exactly width x height pixels.
    bool magnify = true;
    std::string title;  // the game's name when empty
};

}  // namespace stunt::desktop
