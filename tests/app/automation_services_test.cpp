// The automation commands that reach the vehicle and the local ad network.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <string>

#include "app/automation.h"
#include "backends/local_ad_network.h"
#include "backends/local_daily_reward_calendar.h"
#include "backends/local_notifications.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

namespace stunt {
namespace {

using nlohmann::json;

json Answer(app::Automation& automation, const std::string& line) {
    return json::parse(automation.Execute(line));
}

// Puts a car on a flat floor, with no autopilot route yet. The floor box is 1 high and centred at
// y = -0.5, so its top face lies at y = 0 and the car starts 0.4 above it. The steps at the end
// let it settle before a test drives it.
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
    // Built from the engine in `f`, so it has to stay declared after it: members are constructed
    // in this order and destroyed in reverse.
    app::Automation automation{f.engine()};
    platform::VehicleController* car = nullptr;
    platform::Autopilot* pilot = nullptr;
};

TEST_F(AutomationVehicle, DriveTeleportAndAutopilotActOnTheVehicle) {
    // The numbers are throttle, steer, brake and handbrake, in that order. A drive also sets
    // externalInput, which `drive off` and `autopilot off` clear again.
    json drive = Answer(automation, "drive 1 -0.5 0 0");
    ASSERT_EQ(drive["ok"], true) << drive.dump();
    EXPECT_TRUE(car->externalInput);
    EXPECT_FLOAT_EQ(car->throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(car->steerInput, -0.5f);
    Answer(automation, "seconds 1");
    EXPECT_GT(car->speed(), 5.0f);

    json moved = Answer(automation, "teleport 10 0.4 20 90");
    // 0.4 matches only if the answer writes the float in short decimal form; 0.4f widened to a
    // double is about 0.400000006.
    EXPECT_EQ(moved["position"], json::array({10, 0.4, 20}));
    EXPECT_NEAR(moved["euler"][1].get<double>(), 90, 1e-3);
    // A teleport also stops the car, which was moving at more than 5 before it.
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

// The bot's direct calls do what the commands do: the same inputs taken, the same refused.
TEST_F(AutomationVehicle, SetDriveTakesAndRefusesWhatTheDriveCommandDoes) {
    // `taken` says whether the input is in range: throttle, brake and handbrake from 0 to 1, steer
    // from -1 to 1. Each refused row breaks one limit, such as steer at -1.25, and NAN lies in no
    // range.
    struct Case {
        double throttle, steer, brake, handbrake;
        bool taken;
    };
    const Case cases[] = {{1, -0.5, 0, 0, true}, {0, 1, 1, 1, true},      {0.25, -1, 0.5, 0, true},
                          {1.5, 0, 0, 0, false}, {0, -1.25, 0, 0, false}, {0, 0, -0.1, 0, false},
                          {0, 0, 0, 2, false},   {NAN, 0, 0, 0, false}};
    for (const Case& c : cases) {
        const std::string line =
            fmt::format("drive {} {} {} {}", c.throttle, c.steer, c.brake, c.handbrake);
        SCOPED_TRACE(line);
        // Both ways start from 0.5 on all four inputs. A refused row such as throttle 1.5 must
        // then leave the same four values behind by call and by command, and a taken row must set
        // them alike.
        Answer(automation, "drive 0.5 0.5 0.5 0.5");
        EXPECT_EQ(automation.SetDrive(c.throttle, c.steer, c.brake, c.handbrake), c.taken);
        const float by_call[] = {car->throttleInput, car->steerInput, car->brakeInput,
                                 car->handbrakeInput};
        Answer(automation, "drive 0.5 0.5 0.5 0.5");
        EXPECT_EQ(Answer(automation, line)["ok"], c.taken);
        const float by_command[] = {car->throttleInput, car->steerInput, car->brakeInput,
                                    car->handbrakeInput};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(by_call[i], by_command[i]) << i;
    }
    EXPECT_EQ(automation.RunFrames(7), 7);
}

// Every date of the years 1 to 9999 is a date the device can be set to, and the daily reward and
// the notifications count their days from it; anything else is refused with a clear answer.
TEST(AutomationDeviceDate, TakesEveryDateFromYearOneTo9999) {
    using namespace std::chrono;
    testing::EngineFixture f;
    app::Automation automation{f.engine()};
    testing::ScratchDir dir("device_date");
    backends::LocalNotifications::Settings settings;
    settings.data_directory = dir.path();
    backends::LocalNotifications notifications(settings, f.engine().log());

    struct Case {
        const char* date;
        year_month_day ymd;
    };
    // The rows include the first and last day accepted, both sides of the 1970 epoch, and a leap
    // day in a century year. 1677-09-21 and 2262-04-11 are where a 64-bit count of nanoseconds
    // from 1970 runs out, so a clock kept that way would fail on the rows beyond them.
    const Case cases[] = {
        {"0001-01-01", year{1} / 1 / 1},      {"0001-12-31", year{1} / 12 / 31},
        {"1677-09-21", year{1677} / 9 / 21},  {"1969-12-31", year{1969} / 12 / 31},
        {"1970-01-01", year{1970} / 1 / 1},   {"2000-02-29", year{2000} / 2 / 29},
        {"2262-04-11", year{2262} / 4 / 11},  {"2262-04-12", year{2262} / 4 / 12},
        {"4060-02-28", year{4060} / 2 / 28},  {"9999-12-30", year{9999} / 12 / 30},
        {"9999-12-31", year{9999} / 12 / 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const json answer = Answer(automation, std::string("device date ") + c.date);
        ASSERT_EQ(answer["date"], c.date) << answer.dump();
        const platform::LocalDateTime local = f.engine().device().LocalNow();
        EXPECT_EQ(fmt::format("{:04}-{:02}-{:02}", local.year, local.month, local.day), c.date);
        // Both sides count days from 1970-01-01: that date gives 0 and 1969-12-31 gives -1.
        EXPECT_EQ(backends::LocalDailyRewardCalendar::DayNumber(local),
                  sys_days{c.ymd}.time_since_epoch().count());

        // What the main menu schedules: a notification a day from now.
        platform::LocalNotification note;
        note.title = c.date;
        note.fire_time = f.engine().device().Now() + hours(24);
        // A day after 9999-12-31 falls in the year 10000, so this row's note is refused and
        // Schedule returns 0.
        const bool last_day = std::string(c.date) == "9999-12-31";
        EXPECT_EQ(notifications.Schedule(note) != 0, !last_day) << "refused past 9999 only";
        // The rows rise in date, so notes from earlier rows have their time before this one, and
        // whatever is scheduled must be due by now.
        EXPECT_EQ(notifications.Due(note.fire_time).size(), notifications.Scheduled().size());
    }
    EXPECT_TRUE(f.engine().log().Contains(
        "Notifications: \"9999-12-31\" not scheduled: its time is outside the years 1 to 9999"));

    // Each one just misses: year 0, a five-digit year, day 32, a signed year, and 29 February of
    // 1900, no leap year because 1900 divides by 100 but not by 400.
    for (const char* bad :
         {"0000-12-31", "10000-01-01", "9999-12-32", "-001-01-01", "1900-02-29"}) {
        SCOPED_TRACE(bad);
        const json answer = Answer(automation, std::string("device date ") + bad);
        EXPECT_EQ(answer["ok"], false);
        EXPECT_NE(answer["error"].get<std::string>().find("0001-01-01 to 9999-12-31"),
                  std::string::npos)
            << answer.dump();
    }
}

TEST_F(AutomationVehicle, TouchingNamesTheVolumesTheVehicleIsIn) {
    auto volume = [&](const std::string& name, platform::Vec3 at) {
        auto& o = f.Create(name);
        o.transform().SetPosition(at);
        o.AddComponent<platform::BoxCollider>([](platform::BoxCollider& b) {
            b.size = {6, 4, 6};
            b.isTrigger = true;
        });
    };
    // Each box is 6 wide and deep. Zone B spans -3 to 3 and Zone A -2 to 4 along x, so the car at
    // the origin is in both, while Far begins at z = 97. Zone B is created first, yet the answer
    // lists Zone A first.
    volume("Zone B", {0, 1, 0});
    volume("Zone A", {1, 1, 0});
    volume("Far", {0, 1, 100});
    f.Step(3);  // a physics step or more
    json answer = Answer(automation, "touching Car");
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["path"], "Car");
    EXPECT_EQ(answer["volumes"], json::array({"Zone A", "Zone B"}));
    // z = 50 lies between the two zones, which end at z = 3, and Far. The steps after it let
    // physics notice that the car has left.
    Answer(automation, "teleport 0 0.4 50 0");
    f.Step(3);
    EXPECT_EQ(Answer(automation, "touching Car")["volumes"], json::array());
    EXPECT_EQ(Answer(automation, "touching Nothing")["ok"], false);
}

class AutomationAds : public ::testing::Test {
  protected:
    // `network` refers to the object installed in the engine of `f`, so `f` must be declared
    // before it.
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
    // With init off, Initialize stays unanswered through 3 s of game time. Turning it on lets that
    // same start report on the next frame, without a second call.
    Do("ads init off");
    network.Initialize(true);
    Do("seconds 3");
    EXPECT_EQ(Do("ads state")["initialized"], false);  // never reported
    Do("ads init on");
    Do("frames 1");
    EXPECT_EQ(Do("ads state")["initialized"], true);

    // With no delay a load is settled after one frame. The load made without fill ends as
    // `nofill`, so the test loads again once fill is back.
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
    // Besides on and off, fill takes a rate: 0.5 is accepted and 2 is refused.
    EXPECT_EQ(Do("ads fill 2")["ok"], false);
    EXPECT_EQ(Do("ads fill 0.5")["fillRate"], 0.5);
    EXPECT_EQ(Do("ads delay init 601")["ok"], false);
    EXPECT_EQ(Do("ads")["ok"], false);
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace stunt
