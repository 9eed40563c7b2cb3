#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/media/material.h"
#include "platform/scene/math.h"

namespace stunt::content {

// How a world's sky, ground and scenery are painted.
enum class WorldStyle { City, Space, Mountains };
std::optional<WorldStyle> WorldStyleNamed(std::string_view name);

// The surface patterns of the track pictures.
enum class SurfacePattern { Asphalt, Slabs, Panels, Planks, Cobbles, Chevrons, Ribs };
std::optional<SurfacePattern> SurfacePatternNamed(std::string_view name);

// One track picture: its pattern in two colours. The glow picture keeps only the lines, at
// `glow` of their colour.
struct SurfaceLook {
    SurfacePattern pattern = SurfacePattern::Slabs;
    platform::Color base;
    platform::Color line;
};

platform::TexturePtr SurfacePicture(const std::string& name, const SurfaceLook& look);
platform::TexturePtr SurfaceGlowPicture(const std::string& name, const SurfaceLook& look,
                                        float glow);

// The colours a sky is painted from.
struct SkyLook {
    WorldStyle style = WorldStyle::City;
    platform::Color top;
    platform::Color horizon;
    platform::Color ground;  // below the horizon
    platform::Color accent;  // city windows, nebulae, snow
};

// The whole sky around, as the sky drawing reads it: across is the heading (once around),
// down is from straight up to straight down.
platform::TexturePtr SkyPanorama(const std::string& name, const SkyLook& look);
// The ground far below the track, seen through the haze: city blocks or mountain meadows.
platform::TexturePtr GroundPicture(const std::string& name, WorldStyle style,
                                   const platform::Color& color);
// The side of a tower: rows of windows, some lit.
platform::TexturePtr FacadePicture(const std::string& name, const platform::Color& wall,
                                   const platform::Color& window);

}  // namespace stunt::content
