#pragma once

#include <array>
#include <string_view>

namespace stunt::game {

// The build order of the game's scenes. Menus move by relative build index (next + 1, back - 1),
// so each screen relies on its neighbours standing exactly here; the gameplay scene leaves by
// name. The boot, loading and vehicle-selection scenes are never loaded by name.
class SceneOrder {
  public:
    static constexpr int kBoot = 0;  // consent screen; leaves for index 1
    static constexpr int kLoading = 1;
    static constexpr int kMainMenu = 2;
    static constexpr int kModeSelection = 3;
    static constexpr int kEnvSelection = 4;
    static constexpr int kVehicleSelection = 5;
    static constexpr int kSelection = 6;  // level selection
    static constexpr int kGamePlay = 7;
    static constexpr int kCount = 8;

    // The eight scene names, in build order.
    static const std::array<std::string_view, kCount>& Names();
};

}  // namespace stunt::game
