// The levels whose carriers move: the bot's vehicle drives onto the deck, rides it up and down
// as the deck's child, and drives on to the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/content_paths.h"
#include "content/gameplay_scene.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/scene/transform.h"
#include "platform/vehicle/autopilot.h"
#include "support/build_order.h"
#include "support/engine_fixture.h"

namespace stunt::content {
namespace {

using game::DataStorage;
using game::MainScript;

struct Ride {
    bool parented = false;     // the vehicle was ever the deck's child
    float deckRise = 0;        // the most the deck rose while carrying it
    float vehicleRise = 0;     // the most the vehicle rose over where it drove on
    bool barrierRose = false;  // the barrier stood while it rode
    bool barrierDown = false;  // and was down again when it drove off
    bool finished = false;
};

bool BarrierUp(const platform::Transform& deck) {
    for (const platform::Transform* child : deck.children())
        if (child->gameObject().name() == "wall") return child->gameObject().activeSelf();
    return false;
}

Ride DriveLevel(testing::EngineFixture& f, int level) {
    DataStorage::current_level = level;
    DataStorage::current_vehicle = 0;
    DataStorage::CurrentMode(0);
    f.engine().SetBuildList(testing::BuildOrder(
        {{game::SceneOrder::kGamePlay, [](platform::Scene& s) { BuildGameplayScene(s); }}}));
    f.engine().LoadSceneImmediately(game::SceneOrder::kGamePlay);
    MainScript& main = *MainScript::Instance();
    for (int i = 0; i < 500 && !main.CanvasObj.GamePlayScreen->activeSelf(); ++i)
        f.Step();
    main.Player->GetComponent<platform::Autopilot>()->Drive();
    platform::Transform& vehicle = main.Player->transform();
    Ride ride;
    float deck_rest = 0;
    float vehicle_on = 0;
    const int limit = main.GameThings[static_cast<std::size_t>(level)].Time * 60;
    for (int frame = 0; frame < limit && !DataStorage::level_complete; ++frame) {
        f.Step();
        const platform::Transform* deck = vehicle.parent();
        if (!deck || deck->gameObject().name().rfind("movingRamp", 0) != 0) continue;
        if (!ride.parented) {
            ride.parented = true;
            deck_rest = deck->position().y;
            vehicle_on = vehicle.position().y;
        }
        ride.deckRise = std::max(ride.deckRise, deck->position().y - deck_rest);
        ride.vehicleRise = std::max(ride.vehicleRise, vehicle.position().y - vehicle_on);
        ride.barrierRose = ride.barrierRose || BarrierUp(*deck);
        ride.barrierDown = !BarrierUp(*deck);
    }
    ride.finished = DataStorage::level_complete;
    return ride;
}

TEST(CarrierRide, TheBotRidesTheMovingDecksOfItsLevelsAndFinishes) {
    for (int level : {17, 23}) {
        SCOPED_TRACE(level);
        testing::EngineFixture f;
        const Ride ride = DriveLevel(f, level);
        EXPECT_TRUE(ride.parented);
        EXPECT_NEAR(ride.deckRise, 2.5f, 0.01f);    // the deck's whole lift
        EXPECT_NEAR(ride.vehicleRise, 2.5f, 0.2f);  // and the vehicle went up with it
        EXPECT_TRUE(ride.barrierRose);
        EXPECT_TRUE(ride.barrierDown);
        EXPECT_TRUE(ride.finished);
    }
}

}  // namespace
}  // namespace stunt::content
