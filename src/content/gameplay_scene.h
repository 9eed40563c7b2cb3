#pragma once

#include <filesystem>

#include "platform/scene/scene.h"

namespace stunt::content {

// The "GamePlay" scene built from the content directory: the level run controller with every
// field wired, its screens, HUD widgets and buttons, the starting and resume countdowns, the
// offers with their rewarded videos, the level-complete screen and rate-us popup, the vehicles
// of the catalog, the three environments and the 30 levels with their track and elements.
// A content file that cannot be used is logged; the scene is still built, with that part empty.
void BuildGameplayScene(platform::Scene& scene);
void BuildGameplayScene(platform::Scene& scene, const std::filesystem::path& content_dir);

// Names under which the builder puts what tests and tools look for.
inline constexpr const char* kLevelObjectPrefix = "Level ";  // + index: LevelData::Obj

}  // namespace stunt::content
