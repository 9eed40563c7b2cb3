/*
 * Checks the shipped vehicle list from its JSON text to the objects built from it. The first tests
 * load the real file and compare its entries; a table of single edits then breaks that same file
 * in memory and feeds it back to the parser, which must return an error text and no vehicles. The
 * later tests build catalog entries into a fresh engine scene, step it, and look at the wheels,
 * lights, paint and camera framing that result. A built vehicle has to be stepped before its
 * wheels or the chase camera are read, since both settle on the first steps.
 */
#include "content/vehicle_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "content/content_paths.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/camera.h"
#include "platform/media/renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/chase_camera.h"
#include "presentation/camera_control.h"
#include "presentation/glow_brake_light.h"
#include "support/engine_fixture.h"

namespace stunt::content {
namespace {

using nlohmann::json;

// The last argument turns exceptions off, so an unreadable or malformed file comes back as a
// discarded value, which callers have to test for before editing. The file is parsed anew on every
// call, so one case's edit can't leak into the next.
json ShippedFile() {
    std::ifstream in(ContentDirectory() / "vehicles.json");
    return json::parse(in, nullptr, false);
}

TEST(VehicleCatalog, ShipsTenDistinctDrivableVehicles) {
    const VehicleCatalog catalog = VehicleCatalogLoader::LoadDefault();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    ASSERT_EQ(catalog.vehicles.size(), 10u);
    std::set<std::string> names;
    std::set<std::tuple<float, float, float, float>> feels;
    for (int i = 0; i < 10; ++i) {
        const VehicleEntry& e = catalog.vehicles[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.number, i);
        // Compares addresses: Find must hand out the entry inside the catalog's own list, not a
        // copy of it.
        EXPECT_EQ(catalog.Find(i), &e);
        EXPECT_EQ(e.tuning.Problem(), "") << e.name;
        // Owned from the start exactly where the selection screen grants them.
        EXPECT_EQ(e.ownedAtStart, i == 0 || i == 2) << e.name;
        // Together with the check above, this ties a zero price to vehicles 0 and 2 alone: a free
        // vehicle that isn't owned fails, and so does an owned one with a price.
        EXPECT_EQ(e.ownedAtStart, e.price == 0) << e.name;
        names.insert(e.name);
        // The set drops equal tuples, so it reaches ten only if every pair of vehicles differs in
        // at least one of these four values. Two may share a mass and a grip as long as engine
        // force or top speed sets them apart.
        feels.insert({e.tuning.mass, e.tuning.engineForce, e.tuning.topSpeed, e.tuning.grip});
    }
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(feels.size(), 10u) << "two vehicles drive alike";
    EXPECT_EQ(catalog.Tunings().size(), 10u);
    // Tunings has to keep the order of the vehicles, because an index into one is used for the
    // other.
    EXPECT_EQ(catalog.Tunings()[9].topSpeed, catalog.vehicles[9].tuning.topSpeed);
}

// Each row breaks the shipped file in one place; the message must name the file and the field.
struct Broken {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* label;
    std::function<void(json&)> edit;
    const char* expected;  // part of the message
    // GoogleTest finds this by argument lookup and prints the label for a failing row; without it
    // the struct would be shown as raw bytes.
    friend void PrintTo(const Broken& b, std::ostream* os) { *os << b.label; }
};

class BrokenVehicles : public ::testing::TestWithParam<Broken> {};

// The edited JSON is written back to text and parsed again, so a row passes through the same entry
// point as a file's contents would. The name handed to Parse is only a label here, and the error
// must repeat it.
TEST_P(BrokenVehicles, AreRefusedNamingFileAndField) {
    json file = ShippedFile();
    ASSERT_FALSE(file.is_discarded());
    GetParam().edit(file);
    const VehicleCatalog catalog = VehicleCatalogLoader::Parse(file.dump(), "vehicles.json");
    EXPECT_FALSE(catalog.ok());
    // Refusal is all or nothing: one bad field in one vehicle leaves no vehicles at all, not the
    // nine good ones.
    EXPECT_TRUE(catalog.vehicles.empty());
    EXPECT_NE(catalog.error.find("vehicles.json"), std::string::npos) << catalog.error;
    EXPECT_NE(catalog.error.find(GetParam().expected), std::string::npos) << catalog.error;
}

// Returns a reference into the file, so an assignment through it changes the document that is
// about to be written out. Assigning to a key the row lacks adds that key.
json& V(json& f, int i) {
    return f["vehicles"][static_cast<std::size_t>(i)];
}

// The indices in the expected texts are list positions counted from 0, and they match the row each
// edit touches. A row that sits inside "stats" or "viewpoint" is reported without that level, as
// in vehicles[6].Power, while one inside "tuning" keeps it.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenVehicles,
    ::testing::Values(
        Broken{"NoList", [](json& f) { f = json::object(); }, "\"vehicles\" must be a list"},
        Broken{"NineVehicles", [](json& f) { f["vehicles"].erase(9); }, "not 9"},
        Broken{"NotAnObject", [](json& f) { V(f, 3) = 7; }, "vehicles[3]"},
        Broken{"OutOfOrder",
               [](json& f) {
                   // 5 is a number another vehicle rightly has; it is wrong only because the row
                   // stands at position 4. The error must point at row 4, where the order first
                   // breaks, not at row 5.
                   V(f, 4)["number"] = 5;
               },
               "vehicles[4].number"},
        Broken{"NegativePrice",
               [](json& f) {
                   V(f, 1)["price"] = -5;
               },
               "vehicles[1].price"},
        Broken{"HugePrice",
               [](json& f) {
                   // Written out as a floating-point value far beyond any integer type, so it must
                   // be refused before it is converted to one.
                   V(f, 1)["price"] = 1e30;
               },
               "vehicles[1].price"},
        Broken{"HugeWholePrice",
               [](json& f) {
                   // This is 2^64 - 1, which the JSON library keeps as an unsigned whole number.
                   // Read as a signed 64-bit value it would turn into -1, so the expected text
                   // asks for the range message and not just any complaint about the price.
                   V(f, 1)["price"] = 18446744073709551615ull;
               },
               "vehicles[1].price: must be between"},
        Broken{"PriceAsText",
               [](json& f) {
                   // Digits inside a string are not converted: the type is refused even though the
                   // text reads as a sensible price.
                   V(f, 1)["price"] = "100";
               },
               "whole number"},
        Broken{"NoName", [](json& f) { V(f, 2).erase("name"); }, "vehicles[2].name: missing"},
        Broken{"StatAboveBar",
               [](json& f) {
                   V(f, 6)["stats"]["Power"] = 95;
               },
               "vehicles[6].Power"},
        Broken{"MissingStat",
               [](json& f) {
                   V(f, 6)["stats"].erase("speed");
               },
               "vehicles[6].speed: missing"},
        Broken{"OwnedAsNumber",
               [](json& f) {
                   // JSON keeps numbers and booleans apart, so 1 does not stand for true.
                   V(f, 0)["ownedAtStart"] = 1;
               },
               "ownedAtStart"},
        Broken{"ShortViewpoint",
               [](json& f) {
                   V(f, 8)["viewpoint"]["position"] = json::array({1, 2});
               },
               "vehicles[8].position: must be a list of three numbers"},
        Broken{"ColourOutOfRange",
               [](json& f) {
                   V(f, 5)["color"][1] = 3;
               },
               "vehicles[5].color"},
        Broken{"UnknownTuning",
               [](json& f) {
                   // The misspelt key is added beside the valid ones. It must be refused by name,
                   // since ignoring it would leave a typing error in the file without any sign.
                   V(f, 7)["tuning"]["enginForce"] = 1;
               },
               "vehicles[7].tuning.enginForce: is not a tuning value"},
        Broken{"ZeroMass",
               [](json& f) {
                   // Zero is a well-formed number, so this row gets past the type checks and tests
                   // the limit itself, which excludes 0.
                   V(f, 7)["tuning"]["mass"] = 0;
               },
               "vehicles[7].tuning: mass must be above 0"},
        Broken{"AxlesSwapped",
               [](json& f) {
                   V(f, 7)["tuning"]["axleFront"] = -9;
               },
               "front axle"},
        Broken{"BadDrive",
               [](json& f) {
                   V(f, 7)["tuning"]["drive"] = "sideways";
               },
               "vehicles[7].tuning.drive"}),
    [](const auto& info) { return std::string(info.param.label); });

// Both failures arrive in the error text, not as exceptions. The first input is cut off inside its
// list; the second shows that Load reports the path as it was given.
TEST(VehicleCatalog, RefusesTextThatIsNotJsonAndMissingFiles) {
    const VehicleCatalog text = VehicleCatalogLoader::Parse("{\"vehicles\": [", "vehicles.json");
    EXPECT_NE(text.error.find("vehicles.json: not valid JSON"), std::string::npos) << text.error;
    const VehicleCatalog missing = VehicleCatalogLoader::Load("/nonexistent/vehicles.json");
    EXPECT_NE(missing.error.find("/nonexistent/vehicles.json: cannot be read"), std::string::npos)
        << missing.error;
}

TEST(VehicleCatalog, BuiltVehicleCarriesItsAnchorsFirstAndDrives) {
    testing::EngineFixture f;
    platform::PhysicsWorld::Ensure(f.engine());
    const VehicleCatalog catalog = VehicleCatalogLoader::LoadDefault();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    const VehicleEntry& entry = catalog.vehicles[6];

    platform::GameObject& car = BuildVehicle(f.scene(), entry);
    f.Step(3);  // the wheels join on the first fixed step
    EXPECT_EQ(car.name(), "Vehicle 6");
    EXPECT_EQ(car.tag(), "Player");
    // Must hold before the next check, which fetches an anchor by its child index. The anchors
    // therefore have to stay the first children, in their fixed order; a child added ahead of them
    // would shift the index.
    ASSERT_GE(car.transform().childCount(), static_cast<std::size_t>(kViewAnchorCount));
    EXPECT_EQ(
        car.transform().GetChild(game::vantor::CameraControl::kPassengerAnchor).gameObject().name(),
        "PassengerView");

    auto* controller = car.GetComponent<game::VehicleController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->tuning.mass, entry.tuning.mass);
    EXPECT_TRUE(controller->ready());
    for (const auto& wheel : controller->wheelModels)
        EXPECT_TRUE(wheel);

    auto* glow = car.GetComponent<game::GlowBrakeLight>();
    ASSERT_NE(glow, nullptr);
    auto* lights = car.transform().Find("Model/BrakeLights");
    ASSERT_NE(lights, nullptr);
    // Both sides must be the same material, not equal copies, so that what the glow changes is
    // what the lights are drawn with.
    EXPECT_EQ(glow->BrakeLightMat,
              lights->gameObject().GetComponent<platform::Renderer>()->material());
    EXPECT_EQ(glow->Vehicle.get(), controller);

    // The body paint is a generated picture, not a file.
    auto* body =
        car.transform().Find("Model/Body")->gameObject().GetComponent<platform::Renderer>();
    ASSERT_TRUE(body->material()->mainTexture());
    // 16 by 16 pixels at four bytes each, 1024 bytes in all.
    EXPECT_EQ(body->material()->mainTexture()->pixels().size(), 16u * 16u * 4u);
}

// The articulated bus rolls on three axles: its middle wheels stay on the line between the
// front and rear wheels of their side and turn as the rear ones do, while it drives off and
// steers. The other vehicles keep their four.
TEST(VehicleCatalog, TheArticulatedBusRollsOnItsMiddleAxleToo) {
    testing::EngineFixture f;
    platform::PhysicsWorld::Ensure(f.engine());
    const VehicleCatalog catalog = VehicleCatalogLoader::LoadDefault();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    for (const VehicleEntry& entry : catalog.vehicles)
        EXPECT_EQ(entry.looks.extraAxles.size(), entry.model == "articulated" ? 1u : 0u)
            << entry.name;
    const auto bus = std::find_if(catalog.vehicles.begin(), catalog.vehicles.end(),
                                  [](const VehicleEntry& e) { return e.model == "articulated"; });
    ASSERT_NE(bus, catalog.vehicles.end());
    f.scene().CreateObject("Ground").AddComponent<platform::BoxCollider>(
        [](platform::BoxCollider& b) {
            b.size = {200, 1, 200};
        });
    platform::GameObject& car = BuildVehicle(f.scene(), *bus);
    car.transform().SetPosition({0, 0.6f, 0});
    auto* controller = car.GetComponent<game::VehicleController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->extraWheels.size(), 2u);
    // Full throttle and half steer are held through all 150 steps, so the middle wheels are
    // measured while the bus is moving and turning, not while it stands straight.
    controller->externalInput = true;
    controller->throttleInput = 1;
    controller->steerInput = 0.5f;
    f.Step(150);
    for (const auto& extra : controller->extraWheels) {
        SCOPED_TRACE(extra.right ? "right" : "left");
        ASSERT_TRUE(extra.model);
        EXPECT_NE(extra.model->transform().Find("Tyre"), nullptr);
        // Wheel models are ordered front left, front right, rear left, rear right. For the right
        // side this gives 1, so the front wheel is model 1 and the rear one is 2 + 1 = 3.
        const std::size_t side = extra.right ? 1 : 0;
        const platform::Vec3 front = controller->wheelModels[side]->transform().position();
        const platform::Transform& rear = controller->wheelModels[2 + side]->transform();
        // A fraction of the way from the rear wheel to the front one: 0 is the rear axle and 1 the
        // front, so 0.6 lies slightly forward of the middle.
        EXPECT_GT(extra.along, 0.5f);  // ahead of the joint, nearer the front axle
        EXPECT_LT(extra.along, 0.7f);
        const platform::Vec3 expected = Lerp(rear.position(), front, extra.along);
        EXPECT_LT(Distance(extra.model->transform().position(), expected), 1e-3f);
        // A wheel's up direction swings round as it rolls, so matching it against the rear wheel
        // shows that the two have turned by the same amount.
        EXPECT_LT(Distance(extra.model->transform().up(), rear.up()), 1e-3f);
    }
    // Guards the checks above: on a bus that never moved, they could pass without any wheel having
    // turned.
    EXPECT_GT(controller->speed(), 10);
}

// The chase camera shows each vehicle whole from behind and above: every corner of the body lies
// inside the main camera's picture (16:9), with a margin, and the camera is off the body.
TEST(VehicleCatalog, TheChaseCameraShowsEachVehicleWhole) {
    const VehicleCatalog catalog = VehicleCatalogLoader::LoadDefault();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    for (const VehicleEntry& entry : catalog.vehicles) {
        SCOPED_TRACE(entry.name);
        testing::EngineFixture f;
        // The vehicle is left where it was built and is not driven, which lets the chassis values
        // from the tuning be used directly as world positions below.
        platform::GameObject& car = BuildVehicle(f.scene(), entry, {.drivable = false});
        platform::GameObject& eye = f.scene().CreateObject("Camera");
        auto& lens = eye.AddComponent<platform::Camera>();
        auto& chase = eye.AddComponent<platform::ChaseCamera>();
        chase.target = car;
        // Has to come before the step, because the camera takes its place from these settings when
        // it starts.
        ChaseViewFor(entry.tuning).ApplyTo(chase);
        f.Step();  // the chase camera snaps behind its target at start

        const platform::VehicleTuning& t = entry.tuning;
        const platform::Vec3 at = eye.transform().position();
        EXPECT_LT(at.z, t.chassisCenter.z - t.chassisSize.z * 0.5f - 2) << "behind the rear";
        EXPECT_GT(at.y, t.chassisCenter.y + t.chassisSize.y * 0.5f) << "above the roof";
        // Half the picture's height at distance 1, less a tenth as margin. A 60 degree field of
        // view would give tan(30) = 0.577, times 0.9 = 0.52, and then 0.92 for the half width.
        const float half_v = std::tan(lens.fieldOfView * 0.5f * 3.14159265f / 180.0f) * 0.9f;
        const float half_h = half_v * 16.0f / 9.0f;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the counter choose the side on x, y and z. Corner 5 is binary 101:
            // +0.5 on x, -0.5 on y, +0.5 on z.
            const platform::Vec3 sign{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                      corner & 4 ? 0.5f : -0.5f};
            const platform::Vec3 world =
                t.chassisCenter + platform::Vec3{sign.x * t.chassisSize.x, sign.y * t.chassisSize.y,
                                                 sign.z * t.chassisSize.z};
            const platform::Vec3 seen = eye.transform().InverseTransformPoint(world);
            // Needed before the divisions: the absolute values below would let a corner behind the
            // camera pass as if it were in view.
            ASSERT_GT(seen.z, 0) << corner;
            EXPECT_LT(std::fabs(seen.x / seen.z), half_h) << corner;
            EXPECT_LT(std::fabs(seen.y / seen.z), half_v) << corner;
        }
    }
}

// With drivable off the vehicle gets no controller but keeps its box collider. The step comes
// first so that anything added at start would be seen too.
TEST(VehicleCatalog, ShowroomVehicleHasNoController) {
    testing::EngineFixture f;
    const VehicleCatalog catalog = VehicleCatalogLoader::LoadDefault();
    ASSERT_TRUE(catalog.ok()) << catalog.error;
    platform::GameObject& car = BuildVehicle(f.scene(), catalog.vehicles[0], {.drivable = false});
    f.Step();
    EXPECT_EQ(car.GetComponent<game::VehicleController>(), nullptr);
    EXPECT_NE(car.GetComponent<platform::BoxCollider>(), nullptr);
}

}  // namespace
}  // namespace stunt::content
