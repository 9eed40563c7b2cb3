#include <gtest/gtest.h>

#include "levelrun/main_script.h"
#include "platform/vehicle/chase_camera.h"
#include "support/gameplay_fixture.h"

namespace stunt::game {
namespace {

using testing::GameplayFixture;
using Mode = platform::ChaseCamera::Mode;

// A jump ramp left the chase camera in its fixed mode; every resume after a second chance puts
// it back behind the vehicle.
TEST(ChaseView, EverySecondChanceReturnsToTheThirdPersonView) {
    using Op = void (MainScript::*)();
    for (Op resume : {&MainScript::ReSpawnAfterVideo, &MainScript::GetMoreTime,
                      &MainScript::ReHealthAfterVideo}) {
        GameplayFixture game;
        game.StartRun();
        platform::ChaseCamera& chase = *game.main().Camera;
        chase.SetMode(Mode::Fixed);
        (game.main().*resume)();
        EXPECT_EQ(chase.mode, Mode::ThirdPerson);
    }
}

TEST(ChaseView, TheVideoOfTheFallOfferReturnsToTheThirdPersonView) {
    GameplayFixture game;
    game.StartRun();
    game.main().Camera->SetMode(Mode::Fixed);
    game.main().TimeRewardedPanel();
    game.WatchVideo(*game.ui().WatchVideoScreen);
    EXPECT_EQ(game.main().Camera->mode, Mode::ThirdPerson);
}

}  // namespace
}  // namespace stunt::game
