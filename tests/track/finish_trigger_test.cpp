/*
 * Sends bodies into finish volumes and follows the ending in time: the level is complete and its
 * stars are set at the crossing, the event comes at half the delay and the result screen at the
 * full delay. All volumes of one test count into the same raised counter, so an unwanted second
 * ending shows up as a wrong count. Tests that expect no event step past the moment it would have
 * come.
 */
#include "track/finish_trigger.h"

#include <gtest/gtest.h>

#include "core/data_storage.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::DataStorage;
using game::FinishTrigger;

// A finish volume whose event counts into `raised` (declared before the scene by the caller).
FinishTrigger& CountedFinish(TrackScene& game, int& raised, const std::string& name,
                             const platform::Vec3& at = TrackScene::kSpot) {
    auto& finish = game.Volume<FinishTrigger>(name, at);
    finish.OnHittingFinishTrigger.AddListener([&raised] { ++raised; });
    return finish;
}

class Finish : public ::testing::Test {
  protected:
    // Declared before the scene because members are destroyed in reverse order: the listener holds
    // a reference to this counter, which must outlive the volume.
    int raised = 0;
    TrackScene game;

    FinishTrigger& Line(const std::string& name, const platform::Vec3& at = TrackScene::kSpot) {
        return CountedFinish(game, raised, name, at);
    }
};

TEST_F(Finish, CompletesRaisesItsEventAtHalfTheDelayAndShowsTheResultAfterTheDelay) {
    FinishTrigger& finish = Line("Finish");
    game.Drive(TrackScene::kSpot);
    EXPECT_TRUE(DataStorage::level_complete);
    EXPECT_EQ(DataStorage::Stars(10), 3);
    EXPECT_FALSE(finish.gameObject().activeSelf());  // hidden at once, its call still pending

    // The default delay puts the event at about 3 s, so it is checked at 2.85 s and again at 3 s.
    // The result screen is bracketed the same way, at 5.85 s and 6 s.
    game.StepSeconds(2.85f);
    EXPECT_EQ(raised, 0);
    game.StepSeconds(0.15f);
    EXPECT_EQ(raised, 1);

    game.StepSeconds(2.85f);
    EXPECT_FALSE(game.ui().LevelCompleteScreen->activeSelf());
    game.StepSeconds(0.15f);
    EXPECT_TRUE(game.ui().LevelCompleteScreen->activeSelf());
    // Three more seconds, as long as the event took to come, show that it is not raised again.
    game.StepSeconds(3);
    EXPECT_EQ(raised, 1);
}

TEST_F(Finish, ItsEventWaitsInGameTime) {
    // A delay of 2 puts the event at 1 s of game time. Three seconds of stepping while paused must
    // not use up that wait, and 1.05 s after resuming is just enough.
    Line("Finish").Delay = 2;
    game.Drive(TrackScene::kSpot);
    game.engine().time().SetTimeScale(0);
    game.StepSeconds(3);
    EXPECT_EQ(raised, 0);
    game.engine().time().SetTimeScale(1);
    game.StepSeconds(1.05f);
    EXPECT_EQ(raised, 1);
}

TEST(FinishIgnores, OtherBodiesAndACompletedLevel) {
    struct Case {
        const char* what;
        bool player;
        bool complete;
    };
    for (const Case& c : {Case{"another body", false, false}, Case{"level complete", true, true}}) {
        SCOPED_TRACE(c.what);
        int raised = 0;
        TrackScene game;
        FinishTrigger& finish = CountedFinish(game, raised, "Finish");
        DataStorage::level_complete = c.complete;
        const int cash = DataStorage::Cash();
        if (c.player)
            game.Drive(TrackScene::kSpot);
        else
            game.Stranger(TrackScene::kSpot);
        // Longer than the full delay of about 6 s, so both a late event and a late result screen
        // would be caught.
        game.StepSeconds(7);
        EXPECT_TRUE(finish.gameObject().activeSelf());
        EXPECT_EQ(DataStorage::Stars(10), 0);
        EXPECT_EQ(DataStorage::Cash(), cash);
        EXPECT_EQ(raised, 0);
        EXPECT_FALSE(game.ui().LevelCompleteScreen->activeSelf());
    }
}

TEST_F(Finish, ASecondFinishDuringTheDelayDoesNothing) {
    Line("First");
    FinishTrigger& second = Line("Second", {20, 3, 30});
    game.Drive(TrackScene::kSpot);
    // Read after the first crossing, so a payment from the second would show as a difference.
    const int cash = DataStorage::Cash();
    game.Drive({20, 3, 30});
    EXPECT_TRUE(second.gameObject().activeSelf());
    EXPECT_EQ(DataStorage::Cash(), cash);  // paid once
    game.StepSeconds(7);
    EXPECT_EQ(raised, 1);
}

// One ending per run: once the run has failed (an offer is open) the finish does nothing, and
// stays armed for the run that a second chance gives back.
TEST_F(Finish, StaysQuietAndArmedOnceTheRunHasFailed) {
    FinishTrigger& finish = Line("Finish");
    DataStorage::Level_Fail = true;
    game.Drive(TrackScene::kSpot);
    EXPECT_FALSE(DataStorage::level_complete);
    EXPECT_TRUE(finish.gameObject().activeSelf());
    // Past the 3 s at which a crossing that counted would have raised the event.
    game.StepSeconds(4);
    EXPECT_EQ(raised, 0);
}

}  // namespace
}  // namespace stunt::testing
