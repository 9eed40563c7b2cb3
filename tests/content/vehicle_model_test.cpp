/*
 * Checks the parser of vehicle parts text and the vehicles built from the shipped parts files. The
 * first two tests work mainly on text held in memory: a good sample is read field by field, then
 * bad lines are appended to that same sample so that the added text is the only cause of an error.
 * The last test runs the whole path, from the default catalog through BuildVehicle to the finished
 * object tree, where parts are found by name under the Model child.
 */
#include "content/vehicle_model.h"

#include <gtest/gtest.h>

#include <string>

#include "content/content_paths.h"
#include "content/vehicle_catalog.h"
#include "platform/media/renderer.h"
#include "presentation/glow_brake_light.h"
#include "support/engine_fixture.h"

namespace stunt::content {
namespace {

constexpr const char* kGood =
    "# a comment\n"
    "part Body box paint 0 0 0 1 1 1\n"
    "axle 0.05\n"
    "part BrakeLights box brakelight -0.4 -0.2 -0.5 0.1 0.1 0.02   # trailing comment\n"
    "part Screen box glass 0 0.1 0.5 0.9 0.5 0.02 -6 0 0\n";

TEST(VehicleModel, ReadsPartsWithTheirShapeMaterialPlaceAndTurn) {
    const VehicleModelFile file = VehicleModelLoader::Parse(kGood, "t.parts");
    ASSERT_TRUE(file.ok()) << file.errors.front();
    ASSERT_EQ(file.model.parts.size(), 3u);
    // The nine numbers are position, size and angles in that order, so the Screen line splits into
    // 0 0.1 0.5, then 0.9 0.5 0.02, then -6 0 0.
    const VehiclePart& screen = file.model.parts[2];
    EXPECT_EQ(screen.name, "Screen");
    EXPECT_EQ(screen.material, PartMaterial::Glass);
    EXPECT_EQ(screen.position, (platform::Vec3{0, 0.1f, 0.5f}));
    EXPECT_EQ(screen.size, (platform::Vec3{0.9f, 0.5f, 0.02f}));
    EXPECT_EQ(screen.eulerAngles, (platform::Vec3{-6, 0, 0}));
    EXPECT_EQ(file.model.extraAxles, std::vector<float>{0.05f});
}

TEST(VehicleModel, BadLinesAreNamedByFileAndLine) {
    struct Case {
        std::string extra;  // appended to the good file, as its line 6
        const char* error;
    };
    for (const Case& c : {
             Case{"wheel Body box paint 0 0 0 1 1 1",
                  "t.parts:6: unknown word \"wheel\" (expected part or axle)"},
             Case{"part X star paint 0 0 0 1 1 1", "t.parts:6: shape \"star\""},
             Case{"part X box gold 0 0 0 1 1 1", "t.parts:6: material \"gold\""},
             Case{"part X box paint 0 0 zero 1 1 1", "t.parts:6: \"zero\" is not a number"},
             Case{"part X box paint 0 0 nan 1 1 1", "t.parts:6: \"nan\" is not a number"},
             Case{"part X box paint 0 0 0 1 1", "t.parts:6: a part line is"},
             Case{"part X box paint 9 0 0 1 1 1", "t.parts:6: positions must be within"},
             Case{"part X box paint 0 0 0 0 1 1", "t.parts:6: sizes must be above 0"},
             Case{"part X box paint 0 0 0 1 1 1 0 400 0", "t.parts:6: angles must be"},
             Case{"part Screen box paint 0 0 0 1 1 1", "t.parts:6: a second part named Screen"},
             Case{"axle", "t.parts:6: an axle line is"},
             Case{"axle 0.7", "t.parts:6: an axle must be within the body"},
             Case{"axle 0.1\naxle 0.2\naxle 0.3\naxle 0.4", "t.parts:9: more than 4 axles"},
         }) {
        SCOPED_TRACE(c.extra);
        const VehicleModelFile file =
            VehicleModelLoader::Parse(std::string(kGood) + c.extra + "\n", "t.parts");
        ASSERT_FALSE(file.ok());
        // A failed parse hands back no parts, even though the five lines before the bad one are
        // good.
        EXPECT_TRUE(file.model.parts.empty());
        EXPECT_NE(file.errors.front().find(c.error), std::string::npos) << file.errors.front();
    }
    // What a whole model needs.
    EXPECT_NE(VehicleModelLoader::Parse("part BrakeLights box brakelight 0 0 0 1 1 1\n", "t.parts")
                  .errors.front()
                  .find("needs a part named Body"),
              std::string::npos);
    // The reverse of the check above: Body is present here and the brake light is missing.
    EXPECT_NE(VehicleModelLoader::Parse("part Body box paint 0 0 0 1 1 1\n", "t.parts")
                  .errors.front()
                  .find("needs at least one brakelight"),
              std::string::npos);
    // A model name is a file stem, never a path.
    for (const char* name : {"../levels/x", "Coach", "", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(VehicleModelLoader::ValidName(name));
        EXPECT_FALSE(VehicleModelLoader::Load(ContentDirectory(), name).ok());
    }
}

// Every shipped vehicle reads its own parts file and is built from it: its brake lights all
// glow with the one material the brake-light glow switches, and each wheel carries a tyre.
TEST(VehicleModel, EveryShippedVehicleIsBuiltFromItsOwnParts) {
    const VehicleCatalog catalog = VehicleCatalogLoader::LoadDefault();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    EXPECT_TRUE(catalog.modelErrors.empty()) << catalog.modelErrors.front();
    // A set drops repeats, so its size equals the number of vehicles at the end only if no two
    // share a model.
    std::set<std::string> models;
    for (const VehicleEntry& entry : catalog.vehicles) {
        SCOPED_TRACE(entry.name);
        ASSERT_FALSE(entry.looks.parts.empty());
        models.insert(entry.model);
        // A new engine for each vehicle keeps the objects of one car out of the next one's scene.
        testing::EngineFixture f;
        platform::GameObject& car = BuildVehicle(f.scene(), entry);
        auto* glow = car.GetComponent<game::GlowBrakeLight>();
        ASSERT_NE(glow, nullptr);
        const platform::Transform* model = car.transform().Find("Model");
        ASSERT_NE(model, nullptr);
        int brake_lights = 0;
        for (const VehiclePart& part : entry.looks.parts) {
            const platform::Transform* t = model->Find(part.name);
            ASSERT_NE(t, nullptr) << part.name;
            const auto* r = t->gameObject().GetComponent<platform::Renderer>();
            ASSERT_NE(r, nullptr);
            if (part.material == PartMaterial::Brakelight) {
                EXPECT_EQ(r->material(), glow->BrakeLightMat);
                ++brake_lights;
            }
        }
        // The parser is content with one brakelight part; a shipped vehicle is held to two.
        EXPECT_GE(brake_lights, 2);
        for (const char* wheel :
             {"wheelModels FL", "wheelModels FR", "wheelModels RL", "wheelModels RR"})
            EXPECT_NE(model->Find(std::string(wheel) + "/Tyre"), nullptr) << wheel;
    }
    EXPECT_EQ(models.size(), catalog.vehicles.size());  // each its own look
}

}  // namespace
}  // namespace stunt::content
