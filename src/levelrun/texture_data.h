#pragma once

#include <string>

#include "platform/media/material.h"

namespace stunt::game {

// The track textures of one environment; an empty emission texture falls back to its main one.
struct TextureData {
    std::string name;
    platform::TexturePtr trackTexture;
    platform::TexturePtr trackEmissionTexture;
    platform::TexturePtr platformTexture;
    platform::TexturePtr platformEmissionTexture;
    platform::TexturePtr circularTexture;
    platform::TexturePtr circularEmissionTexture;
    platform::TexturePtr pipeTexture;
    platform::TexturePtr pipeEmissionTexture;
    platform::TexturePtr pipe2Texture;
    platform::TexturePtr pipe2EmissionTexture;
    platform::TexturePtr rampTexture;
    platform::TexturePtr rampEmissionTexture;
};

}  // namespace stunt::game
