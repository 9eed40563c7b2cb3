#pragma once

#include <optional>
#include <string>

#include "platform/media/material.h"
#include "platform/media/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"

namespace stunt::content {

// How a look-only material is made: paint, an optional picture, shine and a light of its own.
struct Paint {
    platform::Color color{};
    platform::TexturePtr picture{};
    float gloss = 0;
    std::optional<platform::Color> light{};  // always lit in this colour
    float uvMetres = 0;                      // metres per repeat of the picture (0: the default)
};
platform::MaterialPtr PaintMaterial(const std::string& name, const Paint& paint);

// Something only to be seen: a shape with a material, placed in its parent, with no collider.
struct PropPose {
    platform::Vec3 position{};
    platform::Vec3 size{1, 1, 1};
    platform::Vec3 eulerAngles{};
};
platform::GameObject& AddProp(platform::GameObject& parent, const std::string& name,
                              platform::MeshShape shape, const platform::MaterialPtr& material,
                              const PropPose& pose);

}  // namespace stunt::content
