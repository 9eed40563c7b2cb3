#pragma once

#include <filesystem>

#include "platform/scene/scene.h"

namespace stunt::content {

// The authored menu scenes, from the main menu to the level selection. Each one carries the
// store object, the sound manager, a main camera, the analytics start-up and a canvas whose
// panels and buttons report through GAEvents; buttons click through the sound manager.
class MenuScenes {
  public:
    // Play, settings with the control schemes and volume sliders, exit confirmation, social
    // screens, store links and the daily-reward window.
    static void BuildMainMenu(platform::Scene& scene);
    // The two mode buttons with their highlights, the lock overlay and its notice.
    static void BuildModeSelection(platform::Scene& scene);
    // The three environments with highlights, locks and lock bars, and the unlock announcement.
    static void BuildEnvSelection(platform::Scene& scene);
    // The catalog's vehicles on their stands with the camera viewpoints, buying, upgrading and
    // the stat bars. A catalog that cannot be read is logged and the showroom stays empty.
    static void BuildVehicleSelection(platform::Scene& scene);
    static void BuildVehicleSelection(platform::Scene& scene,
                                      const std::filesystem::path& content_dir);
    // Both level grids (20 stunt cells, 10 of the second mode), the video cell, the dialogues.
    static void BuildSelection(platform::Scene& scene);
};

// Names under which the builders put what tests and tools look for.
inline constexpr const char* kScreenObject = "Script";  // carries the screen's component
inline constexpr const char* kStandPrefix = "Stand ";   // + vehicle number, in the showroom

}  // namespace stunt::content
