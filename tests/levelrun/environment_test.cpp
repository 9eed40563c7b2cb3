/*
 * Checks how a level takes on its looks and how the camera leaves a parking level. The texture
 * tests apply numbered environments to one set of shared materials and compare each material with
 * a table, so leftovers of an earlier environment show up. The prop and material tests build small
 * scenes of their own and start from states that a partial update would leave behind. The last
 * test steps a whole run frame by frame while a routine moves the camera.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "levelrun/level_properties.h"
#include "levelrun/main_script.h"
#include "levelrun/materials_handling.h"
#include "platform/scene/engine.h"
#include "platform/scene/math.h"
#include "support/engine_fixture.h"
#include "support/gameplay_fixture.h"

namespace stunt::game {
namespace {

using platform::MaterialPtr;
using platform::TexturePtr;
using testing::GameplayFixture;

// Each material with the main and emission textures it takes from a texture set.
struct Dressing {
    const char* what;
    // Pointers to members let one table serve any MainScript and any texture set: the material is
    // read from the first, the two textures from the second.
    MaterialPtr MainScript::*material;
    TexturePtr TextureData::*main;
    TexturePtr TextureData::*emission;
};

// The ramp2 row takes its textures from the track on purpose, so a change to the track's textures
// in a set must reach both materials. A new material needs a row here to be covered.
const Dressing kDressings[] = {
    {"track", &MainScript::trackMaterial, &TextureData::trackTexture,
     &TextureData::trackEmissionTexture},
    {"ramp2", &MainScript::ramp2Material, &TextureData::trackTexture,
     &TextureData::trackEmissionTexture},
    {"platform", &MainScript::platformMaterial, &TextureData::platformTexture,
     &TextureData::platformEmissionTexture},
    {"circular", &MainScript::circularMaterial, &TextureData::circularTexture,
     &TextureData::circularEmissionTexture},
    {"pipe", &MainScript::pipeMaterial, &TextureData::pipeTexture,
     &TextureData::pipeEmissionTexture},
    {"pipe2", &MainScript::pipe2Material, &TextureData::pipe2Texture,
     &TextureData::pipe2EmissionTexture},
    {"ramp", &MainScript::rampMaterial, &TextureData::rampTexture,
     &TextureData::rampEmissionTexture},
};

// The set gives the main textures and glow gives the emission maps. A null glow means the
// environment has none, and then each material must carry its main texture in both places.
void ExpectDressedAs(const MainScript& m, const TextureData& set, const TextureData* glow,
                     const std::string& label) {
    for (const Dressing& d : kDressings) {
        const MaterialPtr& material = m.*d.material;
        EXPECT_EQ(material->mainTexture(), set.*d.main) << label << " " << d.what;
        // Without an emission map the main texture glows.
        const TexturePtr& emission = glow ? glow->*d.emission : set.*d.main;
        EXPECT_EQ(material->GetTexture("_EmissionMap"), emission) << label << " " << d.what;
    }
}

// Every environment in turn on the same materials: an environment without emission maps must
// not keep the glow of the one before it.
TEST(EnvironmentTextures, EachEnvironmentDressesEveryMaterialWithItsOwnTextures) {
    GameplayFixture game;
    MainScript& m = game.main();
    ASSERT_EQ(m.textureData.size(), 3u);
    // The order matters: environment 2, the one without emission maps, is entered from 1 and from
    // 0 and left again for 0 and for 1. A map that is not overwritten would show in the next
    // round.
    for (int env : {0, 1, 2, 0, 2, 1}) {
        m.UpdateEnvironmentTextures(env);
        const TextureData& set = m.textureData[static_cast<std::size_t>(env)];
        ExpectDressedAs(m, set, env == 2 ? nullptr : &set, "env " + std::to_string(env));
    }
}

// The fallback is decided for each texture by itself. Set 1 normally has all its maps; two are
// removed, and the others must still be used.
TEST(EnvironmentTextures, OnlyTheMissingEmissionMapsFallBackToTheirMainTextures) {
    GameplayFixture game;
    MainScript& m = game.main();
    m.textureData[1].trackEmissionTexture = nullptr;
    m.textureData[1].pipe2EmissionTexture = nullptr;
    m.UpdateEnvironmentTextures(1);
    const TextureData& set = m.textureData[1];
    // One missing track map affects two materials, because ramp2 shares the track's textures.
    EXPECT_EQ(m.trackMaterial->GetTexture("_EmissionMap"), set.trackTexture);
    EXPECT_EQ(m.ramp2Material->GetTexture("_EmissionMap"), set.trackTexture);
    EXPECT_EQ(m.pipe2Material->GetTexture("_EmissionMap"), set.pipe2Texture);
    EXPECT_EQ(m.pipeMaterial->GetTexture("_EmissionMap"), set.pipeEmissionTexture);
    EXPECT_EQ(m.rampMaterial->GetTexture("_EmissionMap"), set.rampEmissionTexture);
}

TEST(EnvironmentTextures, AnEnvironmentWithoutATextureSetLeavesTheTrackAsItIsAndSaysSo) {
    GameplayFixture game;
    MainScript& m = game.main();
    // Environment 1 is applied first so that the track has a known look to keep. With three sets
    // the valid indices are 0 to 2, so 3 is the first one past the end and -1 lies before the
    // start.
    m.UpdateEnvironmentTextures(1);
    for (int env : {3, -1}) {
        // The log is emptied for each index so that the message found must come from this call.
        game.engine().log().Clear();
        m.UpdateEnvironmentTextures(env);
        ExpectDressedAs(m, m.textureData[1], &m.textureData[1], "env " + std::to_string(env));
        EXPECT_TRUE(game.engine().log().Contains("No track textures for environment " +
                                                 std::to_string(env)));
    }
}

// The props switch from both authored states, so "unchanged" really leaves each as it was.
TEST(LevelProperties, SetUpEnvSwitchesThePropsByEnvironment) {
    struct Case {
        int env;
        bool authored;
        bool space, other;
    };
    // Environments 0 and 3 leave both props as authored. Environment 1 forces Space on and
    // OtherPorps off, environment 2 turns Space off and leaves OtherPorps alone, and -1 turns both
    // off. For example, {2, true, false, true} starts with both on and ends with only OtherPorps
    // on.
    const Case cases[] = {
        {0, true, true, true},    {0, false, false, false}, {3, true, true, true},
        {3, false, false, false}, {1, true, true, false},   {1, false, true, false},
        {2, true, false, true},   {2, false, false, false}, {-1, true, false, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine and scene, so the state left by one environment cannot
        // pass for the result of the next.
        testing::EngineFixture f;
        platform::GameObject& track = f.Create("Track");
        platform::GameObject& space = track.CreateChild("Space");
        platform::GameObject& other = track.CreateChild("OtherPorps");
        space.SetActive(c.authored);
        other.SetActive(c.authored);
        auto& props = track.AddComponent<LevelProperties>([&](LevelProperties& p) {
            p.Space = space;
            p.OtherPorps = other;
        });
        f.Step();
        props.SetUpEnv(c.env);
        EXPECT_EQ(space.activeSelf(), c.space) << c.env << " from " << c.authored;
        EXPECT_EQ(other.activeSelf(), c.other) << c.env << " from " << c.authored;
    }
}

// Builds a look whose texture, gloss, colour and keyword can be told from those of another look.
// Its shader name starts with "Unused/" because the shader must come from the name stored beside
// the look, not from the look itself.
MaterialPtr Look(const std::string& name, float gloss, const char* keyword) {
    auto look = std::make_shared<platform::Material>(name, "Unused/" + name);
    look->SetMainTexture(std::make_shared<platform::Texture>(name, 4, 4));
    look->SetFloat("_Glossiness", gloss);
    look->SetColor({gloss, 0, 0, 1});
    look->EnableKeyword(keyword);
    return look;
}

TEST(MaterialsHandling, ModeOneGivesTheGalaxyLookAndAnyOtherTheCityLook) {
    struct Case {
        int mode;
        bool galaxy;
    };
    // Only mode 1 selects the galaxy look; 0, 2 and -1 show that any other value, even a negative
    // one, falls to the city look.
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        testing::EngineFixture f;
        auto& handling = f.Create("Looks").AddComponent<MaterialsHandling>();
        for (int i = 0; i < 2; ++i) {
            std::string n = std::to_string(i);
            auto actual = std::make_shared<platform::Material>("Track " + n, "Standard");
            // Neither look has a detail map or the _STALE keyword. An update that only adds the
            // new properties would leave both behind, and the comparisons below would fail.
            actual->SetTexture("_DetailMap", Look("stale", 0, "X")->mainTexture());
            actual->EnableKeyword("_STALE");
            handling.mat_info.push_back({actual, Look("Galaxy " + n, 0.9f, "_GALAXY"),
                                         "Galaxy/Track " + n, Look("City " + n, 0.2f, "_CITY"),
                                         "City/Track " + n});
        }
        handling.MaterialUpdate(c.mode);
        for (int i = 0; i < 2; ++i) {
            const TrackMaterialInfo& info = handling.mat_info[static_cast<std::size_t>(i)];
            const platform::Material& look = c.galaxy ? *info.galaxy_mat : *info.city_mat;
            const platform::Material& actual = *info.actual_mat;
            // The name must survive because the existing material object is changed rather than
            // replaced; objects that already use it then get the new look.
            EXPECT_EQ(actual.name(), "Track " + std::to_string(i)) << "changed in place";
            EXPECT_EQ(actual.shader(), c.galaxy ? info.galaxy_shader : info.city_shader);
            EXPECT_EQ(actual.textures(), look.textures()) << "the old look's maps are gone";
            EXPECT_EQ(actual.floats(), look.floats());
            EXPECT_EQ(actual.color(), look.color());
            EXPECT_EQ(actual.IsKeywordEnabled("_GALAXY"), c.galaxy) << c.mode;
            EXPECT_EQ(actual.IsKeywordEnabled("_CITY"), !c.galaxy) << c.mode;
            EXPECT_FALSE(actual.IsKeywordEnabled("_STALE"));
        }
    }
}

// The end of a parking level: the chase camera lets go, the main camera glides to CampPos for
// as long as the scene lasts, and the bay's callbacks run 2 s of game time after the start.
TEST(StairsFinish, GlidesTheMainCameraToItsPlaceAndRaisesTheBaysCallbacksAfterTwoSeconds) {
    // Declared before the fixture so that it is destroyed after it, since the listener below keeps
    // a reference to this vector.
    std::vector<float> raised;
    GameplayFixture game;
    game.StartRun();
    MainScript& m = game.main();
    platform::GameObject& place = game.f.Create("CampPos");
    place.transform().SetPosition({40, 25, -30});
    place.transform().SetEulerAngles({30, 45, 0});
    m.CampPos = place;
    m.OC.AddListener([&] { raised.push_back(game.engine().time().time()); });
    platform::Transform& camera = m.Mcamera->transform();

    const float started = game.engine().time().time();
    m.StartRoutine(m.stairsFinish());
    // No frame has been stepped yet, so the routine must switch off the chase camera as soon as it
    // starts. Otherwise both would move the same camera.
    EXPECT_FALSE(m.Camera->enabled());
    float gap = platform::Distance(camera.position(), place.transform().position());
    float turn = platform::Angle(camera.rotation(), place.transform().rotation());
    for (int frame = 0; frame < 240; ++frame) {
        // A camera that still followed the vehicle would be drawn away here, and the distance to
        // its place would stop shrinking.
        if (frame == 30) game.player().transform().SetPosition({-50, 0.6f, 0});  // drives away
        game.Step();
        float now = platform::Distance(camera.position(), place.transform().position());
        float now_turn = platform::Angle(camera.rotation(), place.transform().rotation());
        // The distance must shrink on every frame, so the glide may neither pause nor overshoot,
        // even after the callbacks have run. The angle only must not grow, with a small slack for
        // rounding.
        ASSERT_LT(now, gap) << "frame " << frame;
        ASSERT_LE(now_turn, turn + 1e-3f) << "frame " << frame;
        gap = now;
        turn = now_turn;
    }
    EXPECT_LT(gap, 5.0f);
    ASSERT_EQ(raised.size(), 1u);
    // The routine can only wake on a frame, so the callback comes on the first frame at or after 2
    // s. The upper limit allows one frame of delay and half a frame for rounding.
    EXPECT_GE(raised[0] - started, 2.0f);
    EXPECT_LT(raised[0] - started, 2.0f + 1.5f * testing::EngineFixture::kFrame);
}

}  // namespace
}  // namespace stunt::game
