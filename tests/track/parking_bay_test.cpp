/*
 * Tests finishing a level by parking: a bay judges every stay contact and shows or hides a widget,
 * and the widget, while shown, fills its bar over three seconds and then completes the level. The
 * bay looks at the collider's tag, its distance and heading, the vehicle's speed and whether the
 * level is already complete. A contact that passes also hands the bay's finish point and listeners
 * to the main controller. Some tests make single contacts through Stay, others place the probe and
 * let the engine run, and the last one parks the real vehicle.
 */
#include <gtest/gtest.h>

#include "core/data_storage.h"
#include "platform/media/widgets.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "track/parking_controller.h"
#include "track/parking_ui.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::DataStorage;
using game::ParkingController;
using game::ParkingUI;
using platform::GameObject;
using platform::Vec3;

// A bay turned 350 degrees on the ground off the level's start, the parking widget with its bar,
// and a probe: a kinematic body tagged "Player" that the test places exactly, standing for the
// vehicle's collider object. The vehicle itself floats still, without gravity, away from the
// bay, so the speed that the bay reads is what a test sets.
class ParkingBay : public ::testing::Test {
  protected:
    static constexpr Vec3 kBayAt{0, 0.5f, 30};
    // Close to the 0/360 seam on purpose: a heading of 5 is 15 degrees away when wrapped but 345
    // by plain subtraction, so the bay has to compare headings round the circle.
    static constexpr float kBayHeading = 350;

    // Declared before the scene so that it still exists while the scene, whose listener writes to
    // it, is destroyed.
    int completed = 0;  // the bay's own completion listeners
    TrackScene game;
    ParkingController& bay =
        game.Volume<ParkingController>("Bay", kBayAt,
                                       [this](ParkingController& p) {
                                           p.FinishPos = game.f.Create("FinishPos");
                                           p.OnComplete.AddListener([this] { ++completed; });
                                       },
                                       {12, 4, 12});
    platform::Image& bar = game.ui().ParkingUI->CreateChild("Bar").AddComponent<platform::Image>();
    // Needs bar to be initialised already, so the two declarations cannot change places.
    ParkingUI& widget =
        game.ui().ParkingUI->AddComponent<ParkingUI>([this](ParkingUI& w) { w.LoadingBar = bar; });
    GameObject& probe = MakeProbe();

    void SetUp() override {
        bay.transform().SetEulerAngles({0, kBayHeading, 0});
        // With gravity off and both velocities cleared the vehicle stays put, and its speed reads
        // 0 in the tests that let the engine run.
        platform::Rigidbody& car = *game.vehicle()->rigid();
        car.SetUseGravity(false);
        car.SetVelocity({});
        car.SetAngularVelocity({});
        game.player().transform().SetPosition({50, 20, 0});
    }

    GameObject& MakeProbe() {
        GameObject& o = game.f.Create("Probe");
        o.SetTag("Player");
        o.transform().SetPosition({0, 0.5f, -30});  // outside the bay until a test moves it
        o.AddComponent<platform::BoxCollider>();
        o.AddComponent<platform::Rigidbody>([](platform::Rigidbody& rb) { rb.SetKinematic(true); });
        return o;
    }

    // The probe stands `offset` from the bay's centre, heading `heading`.
    void Place(const Vec3& offset = {}, float heading = kBayHeading) {
        probe.transform().SetPosition(kBayAt + offset);
        probe.transform().SetEulerAngles({0, heading, 0});
    }
    // One stay test of the probe, as a physics step makes it, at the vehicle speed given.
    void Stay(float speed = 0) {
        // The speed goes on the vehicle, not on the probe, because that is where the bay reads it.
        // With no frame between this and the handler, the value is judged exactly as given.
        game.vehicle()->rigid()->SetVelocity({speed, 0, 0});
        bay.OnTriggerStay(*probe.GetComponent<platform::Collider>());
    }
    bool shown() { return game.ui().ParkingUI->activeSelf(); }
};

TEST_F(ParkingBay, EachStayTestShowsOrHidesTheWidget) {
    struct Case {
        const char* what = nullptr;
        const char* tag = nullptr;
        Vec3 offset;
        float heading = 0;
        float speed = 0;
        bool complete = false;
        bool shown = false;
    };
    // Pairs of rows enclose the limits: a distance of 3 passes and 3.01 fails, a speed of 0.44
    // passes and 0.45 fails. Against the bay's 350, a heading of 340 is 10 off and passes, while
    // 170 is 180 off and fails. The last two rows show that another tag hides the widget even when
    // the pose is perfect.
    const Case cases[] = {
        {"parked", "Player", {}, kBayHeading, 0, false, true},
        {"turned 15 past north", "Player", {}, 5, 0, false, true},
        {"turned 10 short", "Player", {}, 340, 0, false, true},
        {"parked backwards", "Player", {}, 170, 0, false, false},
        {"at the largest distance", "Player", {3, 0, 0}, kBayHeading, 0, false, true},
        {"beyond it", "Player", {3.01f, 0, 0}, kBayHeading, 0, false, false},
        {"rolling at 0.44", "Player", {}, kBayHeading, 0.44f, false, true},
        {"rolling at 0.45", "Player", {}, kBayHeading, 0.45f, false, false},
        {"level complete", "Player", {}, kBayHeading, 0, true, false},
        {"another tag", "Respawn", {}, kBayHeading, 0, false, false},
        {"another tag, even moving", "Respawn", {}, kBayHeading, 5, false, false},
    };
    for (const Case& c : cases) {
        // Both starting states are tried, so a contact has to set the widget each time and cannot
        // pass by leaving it as it was.
        for (bool before : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.what << (before ? ", shown before" : ""));
            game.ui().ParkingUI->SetActive(before);
            probe.SetTag(c.tag);
            DataStorage::level_complete = c.complete;
            Place(c.offset, c.heading);
            Stay(c.speed);
            EXPECT_EQ(shown(), c.shown);
        }
    }
}

TEST_F(ParkingBay, UntaggedCollidersLeaveTheWidgetAsItIs) {
    probe.SetTag("Untagged");
    for (bool before : {false, true}) {
        game.ui().ParkingUI->SetActive(before);
        // Too far, backwards and moving: if an untagged collider were judged at all, the widget
        // that was shown before would be hidden.
        Place({20, 0, 0}, 170);  // would fail every test
        Stay(5);
        EXPECT_EQ(shown(), before);
    }
}

TEST_F(ParkingBay, AParkedTestHandsTheBaysFinishToTheController) {
    Place();
    Stay();
    EXPECT_EQ(game.main().CampPos.get(), bay.FinishPos.get());
    EXPECT_EQ(widget.ParkingPointer.get(), &bay.gameObject());
    // Raising the controller's event must reach the listener added to the bay, which shows that
    // the bay's own event was handed over.
    game.main().OC.Invoke();
    EXPECT_EQ(completed, 1);
}

TEST_F(ParkingBay, HoldingStillForThreeSecondsCompletesTheLevel) {
    Place();
    // A contact has to be made and the widget shown before the fill can begin, so the timings
    // below start from here.
    game.Step(2);
    ASSERT_TRUE(shown());
    const int cash = DataStorage::Cash();
    // Half of the three seconds gives 0.5; the tolerance of 0.02 is 0.06 s of filling, enough for
    // the first frames.
    game.StepSeconds(1.5f);
    EXPECT_NEAR(bar.fillAmount, 0.5f, 0.02f);
    // Brings the hold to about 2.9 s, just short of full; the 0.15 s that follows takes it past
    // three.
    game.StepSeconds(1.4f);
    EXPECT_FALSE(DataStorage::level_complete);
    EXPECT_TRUE(shown());
    game.StepSeconds(0.15f);

    EXPECT_TRUE(DataStorage::level_complete);
    EXPECT_EQ(DataStorage::Stars(10), 3);
    EXPECT_GT(DataStorage::Cash(), cash);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(bay.gameObject().activeSelf());
    EXPECT_EQ(bar.fillAmount, 1.0f);

    // The glide raises the bay's listeners 2 s in; the result screen follows 5 s after.
    game.StepSeconds(1.9f);
    EXPECT_EQ(completed, 0);
    // The waits add up from completion: 1.9 s and 2.1 s enclose the listeners' call, and 4.9 s and
    // 5.1 s enclose the result screen.
    game.StepSeconds(0.2f);
    EXPECT_EQ(completed, 1);
    game.StepSeconds(2.8f);
    EXPECT_FALSE(game.ui().LevelCompleteScreen->activeSelf());
    game.StepSeconds(0.2f);
    EXPECT_TRUE(game.ui().LevelCompleteScreen->activeSelf());
    EXPECT_EQ(DataStorage::Stars(10), 3);
}

TEST_F(ParkingBay, APauseHoldsTheFill) {
    Place();
    game.StepSeconds(1);
    const float held = bar.fillAmount;
    game.engine().time().SetTimeScale(0);
    game.StepSeconds(5);
    // Exact equality: not even a small amount may be added while time stands still.
    EXPECT_EQ(bar.fillAmount, held);
    EXPECT_FALSE(DataStorage::level_complete);
    game.engine().time().SetTimeScale(1);
    game.StepSeconds(1);
    // One running second is worth a third of the bar, continued from the held value and not from
    // zero.
    EXPECT_NEAR(bar.fillAmount, held + 1.0f / 3, 0.02f);
    game.StepSeconds(1.2f);
    EXPECT_TRUE(DataStorage::level_complete);
}

TEST_F(ParkingBay, LeavingTheConditionsStartsTheFillAgainFromEmpty) {
    Place();
    game.StepSeconds(2.9f);
    EXPECT_GT(bar.fillAmount, 0.9f);
    // The distance limit is 3, so this contact is still made but fails, which hides the widget.
    Place({4, 0, 0});  // still in the volume, too far from the centre
    game.Step(2);
    EXPECT_FALSE(shown());
    Place();
    game.Step(2);
    EXPECT_TRUE(shown());
    EXPECT_LT(bar.fillAmount, 0.02f);
    // If the earlier 2.9 s had been kept, the level would have completed almost at once. It must
    // take a full three seconds again.
    game.StepSeconds(2.9f);
    EXPECT_FALSE(DataStorage::level_complete);
    game.StepSeconds(0.2f);
    EXPECT_TRUE(DataStorage::level_complete);
}

TEST_F(ParkingBay, AnUntaggedBodyInTheBayLeavesTheFillRunning) {
    Place();
    // Kinematic, so it stays inside the bay and keeps making contacts beside the probe's
    // throughout the fill.
    game.Stranger(kBayAt + Vec3{2, 1, 0}).GetComponent<platform::Rigidbody>()->SetKinematic(true);
    game.StepSeconds(3.2f);
    EXPECT_TRUE(DataStorage::level_complete);
}

TEST_F(ParkingBay, ABodyWithAnotherTagInTheBayHidesTheWidgetAtEveryStep) {
    Place();
    GameObject& other = game.Stranger(kBayAt + Vec3{-2, 1, 0});
    other.SetTag("Respawn");
    other.GetComponent<platform::Rigidbody>()->SetKinematic(true);
    // Longer than a full fill. The probe passes at every step, but the other body's contact hides
    // the widget again, so the bar never gets to the end.
    game.StepSeconds(4);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(DataStorage::level_complete);
}

TEST_F(ParkingBay, AfterCompletionTheBayNoLongerShowsTheWidget) {
    Place();
    game.StepSeconds(3.2f);
    ASSERT_TRUE(DataStorage::level_complete);
    const int cash = DataStorage::Cash();
    // The bay switched itself off on completion. Turning it on again lets the probe's contacts
    // resume, and the unchanged cash shows that no second completion is paid.
    bay.gameObject().SetActive(true);
    game.StepSeconds(4);
    EXPECT_FALSE(shown());
    EXPECT_EQ(DataStorage::Cash(), cash);
}

// The vehicle itself, not a probe: put down in the bay, it settles and the level completes.
TEST(ParkingVehicle, ParkedInTheBayCompletesTheLevel) {
    TrackScene game;
    const Vec3 at{0, 0.5f, 30};
    game.Volume<ParkingController>("Bay", at, [](ParkingController&) {}, {12, 4, 12});
    platform::Image& bar = game.ui().ParkingUI->CreateChild("Bar").AddComponent<platform::Image>();
    game.ui().ParkingUI->AddComponent<ParkingUI>([&](ParkingUI& w) { w.LoadingBar = bar; });
    // This bay is not turned, so the default rotation matches its heading. The vehicle starts 0.2
    // above the bay's centre, with gravity left as the scene has it, and has to come to rest by
    // itself.
    game.player().transform().SetPositionAndRotation(at + Vec3{0, 0.2f, 0}, {});
    game.player().GetComponent<platform::Rigidbody>()->SetVelocity({});
    // Three seconds for the fill, and the rest for the vehicle to settle below the speed limit
    // first.
    game.StepSeconds(6);
    EXPECT_TRUE(DataStorage::level_complete);
    EXPECT_FALSE(game.ui().ParkingUI->activeSelf());
}

}  // namespace
}  // namespace stunt::testing
