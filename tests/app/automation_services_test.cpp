// The automation commands that reach the vehicle and the local ad network.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation.h"
#include "backends/local_ad_network.h"
#include "platform/autopilot.h"
#include "platform/collider.h"
#include "platform/physics_world.h"
#include "platform/rigidbody.h"
#include "platform/vehicle_controller.h"
#include "support/engine_fixture.h"

namespace stunt {
namespace {

using nlohmann::json;

json Answer(app::Automation& automation, const std::string& line) {
    return json::parse(automation.Execute(line));
}

class AutomationVehicle : public ::testing::Test {
  protected:
    AutomationVehicle() {
        platform::PhysicsWorld::Ensure(f.engine());
        auto& ground = f.Create("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<platform::BoxCollider>([](platform::BoxCollider& b) {
            b.size = {400, 1, 400};
        });
        auto& car_object = f.Create("Car");
        car_object.transform().SetPosition({0, 0.4f, 0});
        car = &car_object.AddComponent<platform::VehicleController>();
        pilot = &car_object.AddComponent<platform::Autopilot>();
        f.Step(30);
    }

    testing::EngineFixture f;
    app::Automation automation{f.engine()};
    platform::VehicleController* car = nullptr;
    platform::Autopilot* pilot = nullptr;
};

TEST_F(AutomationVehicle, DriveTeleportAndAutopilotActOnTheVehicle) {
    json drive = Answer(automation, "drive 1 -0.5 0 0");
    ASSERT_EQ(drive["ok"], true) << drive.dump();
    EXPECT_TRUE(car->externalInput);
    EXPECT_FLOAT_EQ(car->throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(car->steerInput, -0.5f);
    Answer(automation, "seconds 1");
    EXPECT_GT(car->speed(), 5.0f);

    json moved = Answer(automation, "teleport 10 0.4 20 90");
    EXPECT_EQ(moved["position"], json::array({10, 0.4, 20}));
    EXPECT_NEAR(moved["euler"][1].get<double>(), 90, 1e-3);
    EXPECT_EQ(car->rigid()->velocity().SquaredLength(), 0.0f);

    EXPECT_EQ(Answer(automation, "autopilot on")["error"], "no route");
    pilot->route = {{{10, 0, 60}, 30}};
    EXPECT_EQ(Answer(automation, "autopilot on")["ok"], true);
    EXPECT_EQ(pilot->state(), platform::Autopilot::State::Driving);
    // The script's own inputs take over from the autopilot.
    Answer(automation, "drive 0 0 1 0");
    EXPECT_EQ(pilot->state(), platform::Autopilot::State::Idle);
    EXPECT_TRUE(car->externalInput);
    Answer(automation, "autopilot on");
    EXPECT_EQ(Answer(automation, "autopilot off")["externalInput"], false);
    EXPECT_EQ(pilot->state(), platform::Autopilot::State::Idle);
    Answer(automation, "drive 1 0 0 0");
    EXPECT_EQ(Answer(automation, "drive off")["externalInput"], false);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.0f);
}

class AutomationAds : public ::testing::Test {
  protected:
    AutomationAds() : network(backends::LocalAdNetwork::Install(f.engine())) {
        network.SubscribeRewardedCompleted([this] { ++completed; });
    }
    json Do(const std::string& line) { return Answer(automation, line); }

    int completed = 0;
    testing::EngineFixture f;
    backends::LocalAdNetwork& network;
    app::Automation automation{f.engine()};
};

TEST_F(AutomationAds, StartFillCloseAndFinishThroughTheControls) {
    Do("ads init off");
    network.Initialize(true);
    Do("seconds 3");
    EXPECT_EQ(Do("ads state")["initialized"], false);  // never reported
    Do("ads init on");
    Do("frames 1");
    EXPECT_EQ(Do("ads state")["initialized"], true);

    Do("ads delay rewarded 0");
    Do("ads fill off");
    network.LoadRewarded(1);
    Do("frames 1");
    EXPECT_EQ(Do("ads state")["rewarded"]["1"], "nofill");
    Do("ads fill on");
    network.LoadRewarded(1);
    Do("frames 1");
    EXPECT_EQ(Do("ads state")["rewarded"]["1"], "ready");

    network.ShowRewarded(1);
    json playing = Do("ads state");
    EXPECT_EQ(playing["fullScreen"]["kind"], "rewarded");
    json finished = Do("ads finish");
    ASSERT_EQ(finished["ok"], true) << finished.dump();
    EXPECT_EQ(finished["fullScreen"], nullptr);
    EXPECT_EQ(completed, 1);  // the completion arrived within the command

    network.ShowInterstitial(2);
    EXPECT_EQ(Do("ads close")["fullScreen"], nullptr);
    EXPECT_EQ(Do("ads close")["error"], "ads close: no full-screen ad is playing");
    EXPECT_EQ(Do("ads finish")["ok"], false);
    EXPECT_EQ(Do("ads fill 2")["ok"], false);
    EXPECT_EQ(Do("ads fill 0.5")["fillRate"], 0.5);
    EXPECT_EQ(Do("ads delay init 601")["ok"], false);
    EXPECT_EQ(Do("ads")["ok"], false);
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace stunt
