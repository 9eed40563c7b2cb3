#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/media/made_order.h"
#include "platform/media/texture.h"
#include "platform/scene/math.h"

namespace stunt::platform {

// A surface description shared by renderers: a shader by name, named textures, floats and
// colours, and keywords. Headless runs keep it; a front end draws with it.
class Material {
  public:
    explicit Material(std::string name = {}, std::string shader = "Standard")
        : name_(std::move(name)), shader_(std::move(shader)) {}

    const std::string& name() const { return name_; }
    const std::string& shader() const { return shader_; }
    std::uint64_t madeOrder() const { return made_.number(); }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    TexturePtr GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, TexturePtr texture);
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }

    float GetFloat(const std::string& property, float absent = 0) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    Color GetColor(const std::string& property) const;  // white when absent
    bool HasColor(const std::string& property) const { return colors_.contains(property); }
    void SetColor(const std::string& property, const Color& value) { colors_[property] = value; }
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.contains(keyword); }

    // Takes over every texture, float, colour and keyword of `other`, dropping its own, so one
    // look replaces another; the name and the shader stay.
    void CopyPropertiesFrom(const Material& other);

    const std::map<std::string, TexturePtr>& textures() const { return textures_; }
    const std::map<std::string, float>& floats() const { return floats_; }

  private:
    std::string name_;
    std::string shader_;
    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::set<std::string> keywords_;
    MadeOrder made_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Scene-wide drawing settings: the sky and fog.
struct RenderSettings {
    MaterialPtr skybox;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
};

}  // namespace stunt::platform
