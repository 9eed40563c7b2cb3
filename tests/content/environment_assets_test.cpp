/*
 * Checks the pictures painted for the shipped environments and the errors given for mistakes in
 * their file. One test loads the file from the content folder and compares the worlds' skies and
 * tracks. The other breaks one field of a copy in memory and parses the copy, so nothing on disk
 * changes.
 */
#include "content/environment_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/content_paths.h"

namespace stunt::content {
namespace {

using nlohmann::json;

// Reads the file as plain JSON, without the loader, so that a case can edit single fields. Each
// call returns a fresh copy.
json ShippedFile() {
    std::ifstream in(ContentDirectory() / EnvironmentLoader::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Each world paints its own sky, with the world's light on the material the drawing reads, and
// its own track pictures; painted pictures are shared, not painted again, when a scene is built
// once more.
TEST(EnvironmentLooks, EachWorldPaintsItsOwnSkyAndTrackOnce) {
    const EnvironmentSet set = EnvironmentLoader::Load(ContentDirectory());
    ASSERT_TRUE(set.ok());
    std::vector<platform::TexturePtr> skies, tracks;
    for (const EnvironmentLook& look : set.environments) {
        SCOPED_TRACE(look.name);
        const platform::MaterialPtr sky = SkyMaterial(look);
        const platform::TexturePtr picture = sky->GetTexture("_Tex");
        ASSERT_TRUE(picture);
        // Four values for each pixel: a picture of 4 by 2 holds 32.
        ASSERT_EQ(picture->pixels().size(),
                  static_cast<std::size_t>(picture->width * picture->height * 4));
        EXPECT_EQ(picture->width, picture->height * 2);  // once around, top to bottom
        EXPECT_EQ(sky->GetColor("_SunColor"), look.sun);
        EXPECT_EQ(SkyMaterial(look)->GetTexture("_Tex"), picture);
        skies.push_back(picture);
        tracks.push_back(TextureSet(look).trackTexture);
    }
    // Compares each pair once: with three worlds these are 0 and 1, 0 and 2, 1 and 2.
    for (std::size_t a = 0; a < skies.size(); ++a)
        for (std::size_t b = a + 1; b < skies.size(); ++b) {
            // Compares the pixels and not the handles, because two separate textures could still
            // show the same picture.
            EXPECT_NE(skies[a]->pixels(), skies[b]->pixels()) << a << " vs " << b;
            EXPECT_NE(tracks[a]->pixels(), tracks[b]->pixels()) << a << " vs " << b;
        }
}

TEST(EnvironmentLooks, UnknownStylesAndPatternsAreNamedByTheirField) {
    struct Case {
        const char* label;
        std::function<void(json&)> edit;
        const char* error;
    };
    // The edits touch different entries of the list, so the index in the error is checked along
    // with the field. Where the expected text stops at the field, the wording after it is left
    // open.
    for (const Case& c : {
             Case{"style", [](json& f) { f["environments"][1]["style"] = "ocean"; },
                  "environments[1].style: must be city, space or mountains"},
             Case{"no style", [](json& f) { f["environments"][0].erase("style"); },
                  "environments[0].style"},
             Case{"pattern",
                  [](json& f) { f["environments"][2]["textures"]["ramp"]["pattern"] = "tartan"; },
                  "environments[2].textures.ramp.pattern: must be"},
             Case{"glow", [](json& f) { f["environments"][0]["glow"] = -1; },
                  "environments[0].glow"},
             Case{"ground colour",
                  [](json& f) {
                      // The braces become a JSON array of three numbers.
                      f["environments"][2]["ground"] = {2, 0, 0};
                  },
                  "environments[2].ground"},
         }) {
        SCOPED_TRACE(c.label);
        // Starts from the shipped file again, so each case carries its own mistake and no other.
        json file = ShippedFile();
        c.edit(file);
        const EnvironmentSet set = EnvironmentLoader::Parse(file.dump(), "environments.json");
        ASSERT_FALSE(set.ok());
        // One bad field costs the whole set: the other environments are sound here, yet none is
        // returned.
        EXPECT_TRUE(set.environments.empty());
        std::string all;
        for (const std::string& e : set.errors)
            all += e + "\n";
        EXPECT_NE(all.find(c.error), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace stunt::content
