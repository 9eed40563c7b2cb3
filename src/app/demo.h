#pragma once

#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace CLI {
class App;
}

namespace stunt::app {

struct DemoOptions {
    std::string data_dir;
    std::string settings_file;
    int frames = 360;
};

// The demo's command-line options, bound to `options` (defaults filled in).
void AddDemoOptions(CLI::App& cli, DemoOptions& options);

// The headless demo the main command runs until the whole game is authored.
int RunDemo(const DemoOptions& options);

// The demo's scenes: a moving box, a banner that counts down, and a small panel of buttons and
// a slider for scripts to act on.
std::vector<platform::SceneEntry> DemoBuildList();

}  // namespace stunt::app
