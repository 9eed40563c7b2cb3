#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/world_pictures.h"
#include "levelrun/texture_data.h"
#include "platform/media/material.h"
#include "platform/scene/math.h"

namespace stunt::content {

// The six textured track looks of an environment (ramp2 takes the track's).
inline constexpr std::array<std::string_view, 6> kTextureSetNames = {
    "track", "platform", "circular", "pipe", "pipe2", "ramp"};

// One environment of content/environments.json: 0 city, 1 space, 2 mountains.
struct EnvironmentLook {
    std::string name;
    WorldStyle style = WorldStyle::City;  // how the sky, ground and scenery are painted
    platform::Color skyTop;
    platform::Color skyHorizon;
    platform::Color skyBelow{0.3f, 0.3f, 0.3f, 1};  // the sky under the horizon
    platform::Color accent{1, 0.9f, 0.6f, 1};       // windows, nebulae, snow
    platform::Color cubemap;
    // The world's light: the sun's colour and the ambient light from above and below.
    platform::Color sun{1, 0.97f, 0.9f, 1};
    platform::Color ambientSky{0.42f, 0.45f, 0.5f, 1};
    platform::Color ambientGround{0.22f, 0.2f, 0.18f, 1};
    std::optional<platform::Color> ground;  // the land far below the track; none in space
    bool emission = true;                   // glow maps beside the track textures
    float glow = 1;                         // how brightly their lines glow
    bool fog = false;                       // haze in the sky's horizon colour (none in space)
    std::array<SurfaceLook, 6> textures;
};

struct EnvironmentSet {
    std::vector<EnvironmentLook> environments;  // exactly kCount when loaded
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

class EnvironmentLoader {
  public:
    static constexpr int kCount = 3;
    static constexpr const char* kFileName = "environments.json";

    static EnvironmentSet Load(const std::filesystem::path& content_dir);
    static EnvironmentSet Parse(std::string_view text, std::string_view file);
    // Plain looks for when the file cannot be used, so that the scene still builds.
    static EnvironmentSet Fallback();
};

// Pictures painted at start: the game ships no binary assets.
game::TextureData TextureSet(const EnvironmentLook& look);
platform::MaterialPtr SkyMaterial(const EnvironmentLook& look);
platform::TexturePtr CubeMap(const EnvironmentLook& look);

}  // namespace stunt::content
