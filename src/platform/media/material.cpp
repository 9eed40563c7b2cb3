/*
 * Looks up and copies material properties. The getters use find rather than operator[], so asking
 * for an absent name yields a fallback and adds no entry.
 */
#include "platform/media/material.h"

namespace stunt::platform {

TexturePtr Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(const std::string& property, TexturePtr texture) {
    textures_[property] = std::move(texture);
}

float Material::GetFloat(const std::string& property, float absent) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? absent : it->second;
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{} : it->second;
}

// Textures are copied as shared pointers, so both materials then refer to the same Texture
// objects; the made-order number also stays.
void Material::CopyPropertiesFrom(const Material& other) {
    textures_ = other.textures_;
    floats_ = other.floats_;
    colors_ = other.colors_;
    keywords_ = other.keywords_;
}

}  // namespace stunt::platform
