/*
 * Turns the environment list into checked EnvironmentLook records and paints textures, sky and
 * cube map from them. Load reads the text and hands it to Parse, which collects faults through one
 * Reader and returns looks only if there were none. When the file cannot be used, Fallback
 * supplies looks that need no file. TextureSet, SkyMaterial and CubeMap each work from a single
 * finished look and do not touch the loader.
 */
#include "content/environment_assets.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/json_reader.h"
#include "content/level_file.h"
#include "content/picture_painter.h"

namespace stunt::content {
namespace {

using json_reader::json;
using json_reader::Reader;
using platform::Color;

// Returns true only when out has been written. On a missing or bad colour out keeps its former
// value, which is how optional keys fall back to the defaults in EnvironmentLook.
bool ReadColor(Reader& r, const json& object, const std::string& path, const char* key, Color& out,
               bool required = true) {
    const json* v = r.Member(object, path, key, required);
    if (!v) return false;
    const std::string at = Reader::Join(path, key);
    auto rgb = r.Vector(*v, at, 1.0);
    if (!rgb) return false;
    if (rgb->x < 0 || rgb->y < 0 || rgb->z < 0) {
        r.Fail(at, "colour parts must be between 0 and 1");
        return false;
    }
    // The file gives three parts only; alpha is fixed at 1.
    out = {rgb->x, rgb->y, rgb->z, 1};
    return true;
}

// A bad pattern does not stop the two colours from being read, so one pass can report several
// faults of the same surface.
void ReadSurface(Reader& r, const json& pair, const std::string& at, SurfaceLook& out) {
    r.OnlyKnown(pair, at, {"pattern", "base", "line"});
    std::string pattern;
    r.String(pair, at, "pattern", pattern, true);
    if (auto p = SurfacePatternNamed(pattern))
        out.pattern = *p;
    else if (!pattern.empty())
        r.Fail(Reader::Join(at, "pattern"),
               "must be asphalt, slabs, panels, planks, cobbles, chevrons or ribs");
    ReadColor(r, pair, at, "base", out.base);
    ReadColor(r, pair, at, "line", out.line);
}

// Every colour here is optional: an absent key leaves the default that the look was constructed
// with.
void ReadLight(Reader& r, const json& e, const std::string& path, EnvironmentLook& look) {
    ReadColor(r, e, path, "skyBelow", look.skyBelow, false);
    ReadColor(r, e, path, "accent", look.accent, false);
    ReadColor(r, e, path, "sun", look.sun, false);
    ReadColor(r, e, path, "ambientSky", look.ambientSky, false);
    ReadColor(r, e, path, "ambientGround", look.ambientGround, false);
    // Read through a local because look.ground is itself optional: it must stay empty, meaning no
    // land, unless a valid colour was read.
    Color ground;
    if (ReadColor(r, e, path, "ground", ground, false)) look.ground = ground;
    r.Float(e, path, "glow", look.glow, 0, 4);
}

}  // namespace

// A file that cannot be read gives the same kind of result as one that cannot be parsed: no looks
// and at least one error, so callers need to test only ok().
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

// Carries on after a fault inside an entry, so that one run reports as many errors as it can, and
// decides at the end whether the looks may be used.
EnvironmentSet EnvironmentLoader::Parse(std::string_view text, std::string_view file) {
    EnvironmentSet out;
    // The reader is given out.errors, so a fault reported through it makes out.ok() false.
    Reader r(std::string(file), out.errors);
    // The false turns exceptions off: broken text comes back as a discarded value, tested next,
    // instead of throwing.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        r.Fail("(document)", "not valid JSON");
        return out;
    }
    if (!r.IsObject(doc, "(document)")) return out;
    r.OnlyKnown(doc, "", {"environments"});
    const json* list = r.List(doc, "", "environments", true, kCount);
    if (!list) return out;
    // A look's place in the list is its environment number, so a list of two entries is refused as
    // a whole.
    if (list->size() != kCount) {
        r.Fail("environments", "expected exactly " + std::to_string(kCount) + " entries");
        return out;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = "environments[" + std::to_string(i) + "]";
        const json& e = (*list)[i];
        // Skipping an entry would shift the later ones down by one. That does no harm because the
        // whole set is cleared below once a fault is reported.
        if (!r.IsObject(e, path)) continue;
        // A key read further down must also be named here, or files that use it are reported as
        // having an unknown key.
        r.OnlyKnown(
            e, path,
            {"name", "style", "skyTop", "skyHorizon", "skyBelow", "accent", "cubemap", "sun",
             "ambientSky", "ambientGround", "ground", "emission", "glow", "fog", "textures"});
        EnvironmentLook look;
        r.String(e, path, "name", look.name, true);
        std::string style;
        r.String(e, path, "style", style, true);
        if (auto s = WorldStyleNamed(style))
            look.style = *s;
        else if (!style.empty())
            r.Fail(Reader::Join(path, "style"), "must be city, space or mountains");
        ReadLight(r, e, path, look);
        // Unlike the colours in ReadLight, these three are required; EnvironmentLook sets no
        // default of its own for them.
        ReadColor(r, e, path, "skyTop", look.skyTop);
        ReadColor(r, e, path, "skyHorizon", look.skyHorizon);
        ReadColor(r, e, path, "cubemap", look.cubemap);
        r.Bool(e, path, "emission", look.emission);
        r.Bool(e, path, "fog", look.fog);
        const json* textures = r.Member(e, path, "textures", true);
        if (textures && r.IsObject(*textures, path + ".textures")) {
            const std::string at = path + ".textures";
            r.OnlyKnown(*textures, at, {"track", "platform", "circular", "pipe", "pipe2", "ramp"});
            // The index t picks both the key and the slot in look.textures, so the order of
            // kTextureSetNames fixes the slots: "pipe" is 3.
            for (std::size_t t = 0; t < kTextureSetNames.size(); ++t) {
                const std::string key(kTextureSetNames[t]);
                const json* pair = r.Member(*textures, at, key.c_str(), true);
                if (!pair || !r.IsObject(*pair, at + "." + key)) continue;
                ReadSurface(r, *pair, at + "." + key, look.textures[t]);
            }
        }
        out.environments.push_back(std::move(look));
    }
    // All or nothing: a single error drops the good looks too, so a caller never gets a partial or
    // shifted list.
    if (!out.ok()) out.environments.clear();
    return out;
}

// Leaves errors empty, so ok() holds, and keeps the order of the environment numbers. Fields not
// set here, such as ground and fog, keep their defaults.
EnvironmentSet EnvironmentLoader::Fallback() {
    EnvironmentSet out;
    const char* names[kCount] = {"city", "Space", "Mountain"};
    const WorldStyle styles[kCount] = {WorldStyle::City, WorldStyle::Space, WorldStyle::Mountains};
    for (int i = 0; i < kCount; ++i) {
        EnvironmentLook look;
        look.name = names[i];
        look.style = styles[i];
        look.skyTop = {0.3f, 0.5f, 0.9f, 1};
        look.skyHorizon = {0.8f, 0.85f, 0.9f, 1};
        look.cubemap = look.skyTop;
        // True for 0 and 1, false for 2, the mountains.
        look.emission = i != 2;
        look.textures.fill({SurfacePattern::Slabs, {0.3f, 0.3f, 0.3f, 1}, {0.9f, 0.9f, 0.9f, 1}});
        out.environments.push_back(look);
    }
    return out;
}

game::TextureData TextureSet(const EnvironmentLook& look) {
    game::TextureData data;
    data.name = look.name;
    // Both tables must follow the order of kTextureSetNames, as one index serves all three: i = 3
    // fills pipeTexture and pipeEmissionTexture from the "pipe" surface.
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
        data.*main[i] = SurfacePicture(stem, look.textures[i]);
        // The glow map lights only the lines.
        if (look.emission)
            data.*glow[i] = SurfaceGlowPicture(stem + " emission", look.textures[i], look.glow);
    }
    return data;
}

platform::MaterialPtr SkyMaterial(const EnvironmentLook& look) {
    auto sky = std::make_shared<platform::Material>("Sky " + look.name, "Skybox/Panoramic");
    sky->SetColor("_SkyTint", look.skyTop);
    // This takes the horizon colour, not look.ground, which may be empty.
    sky->SetColor("_GroundColor", look.skyHorizon);
    sky->SetTexture("_Tex",
                    SkyPanorama("Sky " + look.name, {look.style, look.skyTop, look.skyHorizon,
                                                     look.skyBelow, look.accent}));
    sky->SetFloat("_Rotation", 0);
    // The drawing lights the world by these.
    sky->SetColor("_SunColor", look.sun);
    sky->SetColor("_AmbientSky", look.ambientSky);
    sky->SetColor("_AmbientGround", look.ambientGround);
    return sky;
}

platform::TexturePtr CubeMap(const EnvironmentLook& look) {
    // The key holds both colours as well as the name, so a look with other colours asks for
    // another picture. The painter captures copies of the colours and does not depend on look
    // staying alive.
    return CachedPicture(
        "cube|" + look.name + "|" + ColorKey(look.cubemap) + ColorKey(look.skyHorizon),
        {"Cube " + look.name, 16, 16},
        [from = look.cubemap, to = look.skyHorizon](PicturePainter& p) {
            // The blend factor runs from 0 in row 0 to 1 in row 15; row 5 gives a third. The float
            // divisor keeps it from being cut to a whole number.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    p.at(x, y) = Mix(from, to, y / 15.0f);
        });
}

}  // namespace stunt::content
