// One ending per run: the first outcome holds and a later one is ignored; a completion on the
// same frame as a failure wins over it, as a player would expect. Each outcome comes from what
// raises it in play: the finish volume, the parking widget, the fall volume, the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "track/crash_controller.h"
#include "track/fail_controll.h"
#include "track/finish_trigger.h"
#include "track/parking_ui.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::DataStorage;
using game::TimeSystem;

enum class Outcome { Finish, Parked, Fall, Health, TimeUp, Crash };
constexpr Outcome kOutcomes[] = {Outcome::Finish, Outcome::Parked, Outcome::Fall,
                                 Outcome::Health, Outcome::TimeUp, Outcome::Crash};

const char* Name(Outcome o) {
    constexpr const char* kNames[] = {"finish", "parked", "fall", "health", "time-up", "crash"};
    return kNames[static_cast<int>(o)];
}

bool Completes(Outcome o) {
    return o == Outcome::Finish || o == Outcome::Parked;
}

// A run 20 s under way whose forgiven fall is spent, so that a fall opens its offer. The finish
// and the fall volume stand off the track, a wreck waits for its crash, and the parking widget
// waits (hidden, so that only the test updates it) for its bar to be full.
struct EndingRun {
    TrackScene game{Options()};
    game::FinishTrigger& finish = game.Volume<game::FinishTrigger>(
        "Finish", {0, 3, 60}, [](game::FinishTrigger& f) { f.Delay = 0.5f; });
    game::FailControll& fall = game.Volume<game::FailControll>(
        "Fall", {0, 3, 90}, [](game::FailControll& f) { f.YOffset = 50; });  // off the track
    game::CrashController& wreck = game.f.Create("Wreck").AddComponent<game::CrashController>(
        [](game::CrashController& c) { c.shouldDestroyGameObject = false; });
    game::ParkingUI& parking = game.ui().ParkingUI->AddComponent<game::ParkingUI>();

    static GameplayFixture::Options Options() {
        GameplayFixture::Options o;
        o.countdown = 0.1f;
        return o;
    }

    EndingRun() {
        game.StartRun();
        game.main().PreviousCheckPoint = game.start(12);
        game.main().ReSpawnByVideo();  // the forgiven fall
        game.StepSeconds(0.2f);
        TimeSystem::time = TimeSystem::TotalTime - 20;  // long enough for a fall's offer
    }

    platform::Collider& vehicle() { return *game.player().GetComponent<platform::Collider>(); }

    void Raise(Outcome o) {
        switch (o) {
            case Outcome::Finish:
                finish.OnTriggerEnter(vehicle());
                break;
            case Outcome::Parked:
                parking.fillValue = 1.1f;  // the bar is full: this update completes the level
                parking.Update();
                break;
            case Outcome::Fall:
                fall.OnTriggerEnter(vehicle());
                break;
            case Outcome::Health:
                game.main().health = 0;
                game.main().ReHealthByVideo();  // what a damaging contact calls at no health
                break;
            case Outcome::TimeUp:
                TimeSystem::time = 0.001f;
                TimeSystem::UpdateTime();
                break;
            case Outcome::Crash:
                wreck.Crash();
                break;
        }
    }

    // The screen each outcome leads to; a crash ends nothing.
    std::vector<platform::GameObject*> Screens() {
        const game::UIObj& ui = game.ui();
        return {ui.LevelCompleteScreen.get(), ui.ReSpawnByVideoScreen.get(), ui.HealthVideo.get(),
                ui.WatchVideoScreen.get(), ui.LevelFailScreen.get()};
    }
    static int ScreenOf(Outcome o) {
        switch (o) {
            case Outcome::Finish:
            case Outcome::Parked:
                return 0;
            case Outcome::Fall:
                return 1;
            case Outcome::Health:
                return 2;
            case Outcome::TimeUp:
                return 3;
            case Outcome::Crash:
                break;
        }
        return -1;
    }
};

// What a pair of outcomes must end in: on one frame a completion wins, else the first.
Outcome Expected(Outcome first, Outcome second, bool same_frame) {
    if (first == Outcome::Crash) return second;
    if (second == Outcome::Crash) return first;
    if (same_frame && Completes(second) && !Completes(first)) return second;
    return first;
}

TEST(OneEnding, EveryPairOfOutcomesEndsTheRunOnce) {
    for (bool same_frame : {true, false}) {
        for (Outcome first : kOutcomes) {
            for (Outcome second : kOutcomes) {
                if (first == second) continue;
                SCOPED_TRACE(std::string(Name(first)) + " then " + Name(second) +
                             (same_frame ? " on one frame" : " a frame later"));
                EndingRun run;
                run.Raise(first);
                if (!same_frame) run.game.Step();
                run.Raise(second);
                run.game.StepSeconds(5.2f);  // the bay's complete screen comes after 5 s

                const Outcome ending = Expected(first, second, same_frame);
                const std::vector<platform::GameObject*> screens = run.Screens();
                for (int i = 0; i < static_cast<int>(screens.size()); ++i)
                    EXPECT_EQ(screens[i]->activeSelf(), i == EndingRun::ScreenOf(ending)) << i;
                EXPECT_EQ(DataStorage::level_complete, Completes(ending));
                EXPECT_EQ(DataStorage::Level_Fail, !Completes(ending));
                EXPECT_FALSE(TimeSystem::check);
                // A completion that won leaves the vehicle free, as a completion does.
                EXPECT_EQ(run.game.player().GetComponent<platform::Rigidbody>()->isKinematic(),
                          !Completes(ending));
            }
        }
    }
}

// The forgiven first fall is an ending too: a completion on its frame wins and no respawn
// follows; a completion on a later frame, while the vehicle is being put back, is ignored.
TEST(OneEnding, AForgivenFallGivesWayOnlyOnItsOwnFrame) {
    for (bool same_frame : {true, false}) {
        SCOPED_TRACE(same_frame);
        TrackScene game(EndingRun::Options());
        auto& finish = game.Volume<game::FinishTrigger>(
            "Finish", {0, 3, 60}, [](game::FinishTrigger& f) { f.Delay = 0.5f; });
        game.StartRun();
        game.main().PreviousCheckPoint = game.start(12);
        const platform::Vec3 at = game.player().transform().position();
        game.main().ReSpawnByVideo();
        if (!same_frame) game.Step();
        finish.OnTriggerEnter(*game.player().GetComponent<platform::Collider>());
        game.StepSeconds(1);
        EXPECT_EQ(DataStorage::level_complete, same_frame);
        EXPECT_EQ(game.ui().LevelCompleteScreen->activeSelf(), same_frame);
        EXPECT_EQ(game.main().respawnsUsed(), same_frame ? 0 : 1);
        if (same_frame) {
            EXPECT_LT(platform::Distance(game.player().transform().position(), at), 1);
        }
    }
}

}  // namespace
}  // namespace stunt::testing
