#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "levelrun/texture_data.h"
#include "platform/material.h"
#include "platform/math.h"

namespace stunt::content {

// Two colours of a generated stripe picture.
struct StripeColors {
    platform::Color base;
    platform::Color line;
};

// The six textured track looks of an environment (ramp2 takes the track's).
inline constexpr std::array<std::string_view, 6> kTextureSetNames = {
    "track", "platform", "circular", "pipe", "pipe2", "ramp"};

// One environment of content/environments.json: 0 city, 1 space, 2 mountains.
struct EnvironmentLook {
    std::string name;
    platform::Color skyTop;
    platform::Color skyHorizon;
    platform::Color cubemap;
    bool emission = true;  // glow maps beside the track textures
    bool fog = false;      // haze in the sky's horizon colour (none in space)
    std::array<StripeColors, 6> textures;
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

// Pictures generated at start, small and procedural: the game ships no binary assets.
platform::TexturePtr StripeTexture(const std::string& name, const StripeColors& colors);
game::TextureData TextureSet(const EnvironmentLook& look);
platform::MaterialPtr SkyMaterial(const EnvironmentLook& look);
platform::TexturePtr CubeMap(const EnvironmentLook& look);

}  // namespace stunt::content
