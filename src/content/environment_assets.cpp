#include "content/environment_assets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/json_reader.h"
#include "content/level_file.h"

namespace stunt::content {
namespace {

using json_reader::json;
using json_reader::Reader;
using platform::Color;

constexpr int kTextureSize = 16;

bool ReadColor(Reader& r, const json& object, const std::string& path, const char* key,
               Color& out) {
    const json* v = r.Member(object, path, key, true);
    if (!v) return false;
    const std::string at = Reader::Join(path, key);
    auto rgb = r.Vector(*v, at, 1.0);
    if (!rgb) return false;
    if (rgb->x < 0 || rgb->y < 0 || rgb->z < 0) {
        r.Fail(at, "colour parts must be between 0 and 1");
        return false;
    }
    out = {rgb->x, rgb->y, rgb->z, 1};
    return true;
}

std::uint8_t Byte(float f) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

platform::TexturePtr Picture(const std::string& name, const Color& a, const Color& b,
                             bool stripes) {
    auto texture = std::make_shared<platform::Texture>();
    texture->name = name;
    texture->width = kTextureSize;
    texture->height = kTextureSize;
    texture->pixels.resize(static_cast<std::size_t>(kTextureSize * kTextureSize * 4));
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            // Stripes: a lane line every quarter; otherwise a vertical blend, as a sky face.
            const float t = static_cast<float>(y) / (kTextureSize - 1);
            const bool line = stripes && (x % 8 == 0 || y % 8 == 0);
            const Color c = stripes ? (line ? b : a)
                                    : Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
                                            a.b + (b.b - a.b) * t, 1};
            auto* p = &texture->pixels[static_cast<std::size_t>((y * kTextureSize + x) * 4)];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = 255;
        }
    }
    return texture;
}

}  // namespace

EnvironmentSet EnvironmentLoader::Load(const std::filesystem::path& content_dir) {
    std::string error;
    auto text = ReadContentFile(content_dir / kFileName, 1 << 16, error);
    if (!text) {
        EnvironmentSet out;
        out.errors.push_back(std::string(kFileName) + ": " + error);
        return out;
    }
    return Parse(*text, kFileName);
}

EnvironmentSet EnvironmentLoader::Parse(std::string_view text, std::string_view file) {
    EnvironmentSet out;
    Reader r(std::string(file), out.errors);
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        r.Fail("(document)", "not valid JSON");
        return out;
    }
    if (!r.IsObject(doc, "(document)")) return out;
    r.OnlyKnown(doc, "", {"environments"});
    const json* list = r.List(doc, "", "environments", true, kCount);
    if (!list) return out;
    if (list->size() != kCount) {
        r.Fail("environments", "expected exactly " + std::to_string(kCount) + " entries");
        return out;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = "environments[" + std::to_string(i) + "]";
        const json& e = (*list)[i];
        if (!r.IsObject(e, path)) continue;
        r.OnlyKnown(e, path,
                    {"name", "skyTop", "skyHorizon", "cubemap", "emission", "fog", "textures"});
        EnvironmentLook look;
        r.String(e, path, "name", look.name, true);
        ReadColor(r, e, path, "skyTop", look.skyTop);
        ReadColor(r, e, path, "skyHorizon", look.skyHorizon);
        ReadColor(r, e, path, "cubemap", look.cubemap);
        r.Bool(e, path, "emission", look.emission);
        r.Bool(e, path, "fog", look.fog);
        const json* textures = r.Member(e, path, "textures", true);
        if (textures && r.IsObject(*textures, path + ".textures")) {
            const std::string at = path + ".textures";
            r.OnlyKnown(*textures, at, {"track", "platform", "circular", "pipe", "pipe2", "ramp"});
            for (std::size_t t = 0; t < kTextureSetNames.size(); ++t) {
                const std::string key(kTextureSetNames[t]);
                const json* pair = r.Member(*textures, at, key.c_str(), true);
                if (!pair || !r.IsObject(*pair, at + "." + key)) continue;
                r.OnlyKnown(*pair, at + "." + key, {"base", "line"});
                ReadColor(r, *pair, at + "." + key, "base", look.textures[t].base);
                ReadColor(r, *pair, at + "." + key, "line", look.textures[t].line);
            }
        }
        out.environments.push_back(std::move(look));
    }
    if (!out.ok()) out.environments.clear();
    return out;
}

EnvironmentSet EnvironmentLoader::Fallback() {
    EnvironmentSet out;
    const char* names[kCount] = {"city", "Space", "Mountain"};
    for (int i = 0; i < kCount; ++i) {
        EnvironmentLook look;
        look.name = names[i];
        look.skyTop = {0.3f, 0.5f, 0.9f, 1};
        look.skyHorizon = {0.8f, 0.85f, 0.9f, 1};
        look.cubemap = look.skyTop;
        look.emission = i != 2;
        look.textures.fill({{0.3f, 0.3f, 0.3f, 1}, {0.9f, 0.9f, 0.9f, 1}});
        out.environments.push_back(look);
    }
    return out;
}

platform::TexturePtr StripeTexture(const std::string& name, const StripeColors& colors) {
    return Picture(name, colors.base, colors.line, true);
}

game::TextureData TextureSet(const EnvironmentLook& look) {
    game::TextureData data;
    data.name = look.name;
    platform::TexturePtr game::TextureData::*main[] = {
        &game::TextureData::trackTexture,    &game::TextureData::platformTexture,
        &game::TextureData::circularTexture, &game::TextureData::pipeTexture,
        &game::TextureData::pipe2Texture,    &game::TextureData::rampTexture};
    platform::TexturePtr game::TextureData::*glow[] = {
        &game::TextureData::trackEmissionTexture,    &game::TextureData::platformEmissionTexture,
        &game::TextureData::circularEmissionTexture, &game::TextureData::pipeEmissionTexture,
        &game::TextureData::pipe2EmissionTexture,    &game::TextureData::rampEmissionTexture};
    for (std::size_t i = 0; i < kTextureSetNames.size(); ++i) {
        const std::string stem = look.name + " " + std::string(kTextureSetNames[i]);
        data.*main[i] = StripeTexture(stem, look.textures[i]);
        // The glow map lights only the lines.
        if (look.emission)
            data.*glow[i] =
                StripeTexture(stem + " emission", {{0, 0, 0, 1}, look.textures[i].line});
    }
    return data;
}

platform::MaterialPtr SkyMaterial(const EnvironmentLook& look) {
    auto sky = std::make_shared<platform::Material>("Sky " + look.name, "Skybox/Procedural");
    sky->SetColor("_SkyTint", look.skyTop);
    sky->SetColor("_GroundColor", look.skyHorizon);
    sky->SetFloat("_Rotation", 0);
    return sky;
}

platform::TexturePtr CubeMap(const EnvironmentLook& look) {
    return Picture("Cube " + look.name, look.cubemap, look.skyHorizon, false);
}

}  // namespace stunt::content
