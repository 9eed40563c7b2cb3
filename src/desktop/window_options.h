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
    std::string title;    // the game's name when empty
};

}  // namespace stunt::desktop
