/*
 * Follows a jump from the ramp's volume through the flight to the landing, checking the camera
 * mode, the jumping flag and the arc on the way. Entering at 40 or more fixes the camera and
 * raises the flag; leaving at 40 or more launches the vehicle along the arc, and the arc's end
 * drops the flag. JumpScene wires the ramp to its markers, and a test either calls the trigger
 * handlers directly through Enter and Leave or drives through the volume with DriveOver. The later
 * tests interrupt a flight with a failure or a finish, then look at the camera point's glide to
 * the landing pose.
 */
#include "track/jump_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/data_storage.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/arc_path_follower.h"
#include "platform/vehicle/chase_camera.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::DataStorage;
using game::JumpControl;
using platform::ChaseCamera;
using platform::Vec3;
using Mode = ChaseCamera::Mode;

constexpr Vec3 kTakeOff{6, 0.6f, 30};  // just past the ramp's volume
constexpr Vec3 kArcEnd{40, 0.6f, 30};
constexpr Vec3 kCamPos{10, 8, 20};
constexpr Vec3 kLanding{40, 5, 20};
constexpr Vec3 kLandingAngles{10, 90, 0};

// A jump ramp at the track's spot, its arc from the take-off to the far end of the ground, and
// the scene's fixed-camera point; the scene's chase camera follows the vehicle.
struct JumpScene {
    int completed = 0;  // the arc's completion event; outlives the scene
    TrackScene game;
    ChaseCamera* camera = nullptr;
    platform::GameObject* fixed = nullptr;
    platform::GameObject* start = nullptr;
    platform::ArcPathFollower* arc = nullptr;
    JumpControl* ramp = nullptr;

    // With landing false the ramp gets a null LandingPos, the case in which the camera point must
    // stay where it is.
    explicit JumpScene(bool landing = true) {
        auto& f = game.f;
        camera = game.main().Camera.get();
        camera->target = game.player();
        fixed = &f.Create("Fixed Camera");
        // Differs from every marker, so a test can tell whether an entry moved the point to
        // kCamPos or left it alone.
        fixed->transform().SetPosition({0, 10, 0});
        fixed->AddComponent<platform::FixedCameraPoint>();
        start = &Marker("JumpStart", {0, 0, 0});
        platform::GameObject& end = Marker("JumpEnd", kArcEnd);
        arc = &f.Create("Parabola")
                   .AddComponent<platform::ArcPathFollower>([&](platform::ArcPathFollower& a) {
                       a.points = {*start, end};
                       a.arcHeight = 6;
                       a.speed = 20;
                       // Counts instead of setting a flag, so a second completion would show. The
                       // listener captures this, so the scene must stay where it was constructed.
                       a.onComplete.AddListener([this] { ++completed; });
                   });
        platform::GameObject& cam_pos = Marker("FixedCamPos", kCamPos);
        platform::GameObject* land = landing ? &Marker("LandingPos", kLanding) : nullptr;
        if (land) land->transform().SetEulerAngles(kLandingAngles);
        ramp = &game.Volume<JumpControl>("Ramp", TrackScene::kSpot, [&](JumpControl& j) {
            j.JumpStartpos = *start;
            j.Parabola = *arc;
            j.FixedCamPos = cam_pos;
            j.LandingPos = land;
        });
        // Gives the finished scene one frame before a test acts on it.
        game.Step();
    }

    platform::GameObject& Marker(const std::string& name, const Vec3& at) {
        platform::GameObject& o = game.f.Create(name);
        o.transform().SetPosition(at);
        return o;
    }
    platform::Collider& body() { return *game.player().GetComponent<platform::Collider>(); }
    // Sets the speed and calls the handler with no frame in between, so nothing can alter the
    // speed before the ramp reads it. The vehicle does not move into the volume. The returned
    // speed lets a test confirm that it got exactly what it asked for, which matters when 39.9 and
    // 40 must give different results.
    float Enter(float kmh, bool above = false) {
        const float speed = game.SetSpeed(kmh, above);
        ramp->OnTriggerEnter(body());
        return speed;
    }
    float Leave(float kmh, bool above = false) {
        const float speed = game.SetSpeed(kmh, above);
        ramp->OnTriggerExit(body());
        return speed;
    }
    // Through the volume for real, fast enough both ways.
    void DriveOver() {
        // 50 leaves a margin over the limit of 40, so both the entry and the exit count as fast.
        game.SetSpeed(50);
        game.Drive(TrackScene::kSpot);
        game.Drive(kTakeOff);
    }
    Vec3 vehicle() { return game.player().transform().position(); }
    bool jumping() { return game.main().IsJumping; }
    // The flight ends once, at the arc's end, and the chase view is back.
    void ExpectLandedInThirdPerson() {
        StepUntilLanded();
        EXPECT_NEAR(vehicle().x, kArcEnd.x, 1.0f);  // the last frame's physics step follows
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(jumping());
        EXPECT_EQ(camera->mode, Mode::ThirdPerson);
    }
    // The limit of 600 frames turns a flight that never ends into failed checks in the caller
    // instead of an endless loop.
    void StepUntilLanded() {
        for (int i = 0; i < 600 && arc->running(); ++i)
            game.Step();
    }
};

TEST(Jump, SpeedIsTestedOnTheWayInAndAgainAtTakeOff) {
    struct Case {
        const char* what;
        float in;
        float out;
        bool fixed;     // camera fixed and IsJumping after both
        bool launched;  // the arc runs
    };
    // 40 passes and 39.9 does not, so the limit itself is fast enough. The two readings are
    // independent: entry alone decides the camera and the flag, exit alone decides the launch.
    // Fast in and slow out therefore leaves a fixed camera with no flight, and slow in and fast
    // out flies under the chase view.
    for (const Case& c : {Case{"at minSpeed both ways", 40, 40, true, true},
                          Case{"slow in, fast out", 39.9f, 40, false, true},
                          Case{"slow both ways", 39.9f, 39.9f, false, false},
                          Case{"fast in, slow out", 40, 39.9f, true, false}}) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, since an entry leaves canfollow, the camera point and the
        // jumping flag changed.
        JumpScene s;
        EXPECT_EQ(s.Enter(c.in), c.in);
        EXPECT_EQ(s.ramp->canfollow, c.in >= 40);
        EXPECT_EQ(s.fixed->transform().position(), c.in >= 40 ? kCamPos : Vec3(0, 10, 0));
        s.Leave(c.out);
        EXPECT_EQ(s.camera->mode, c.fixed ? Mode::Fixed : Mode::ThirdPerson);
        EXPECT_EQ(s.jumping(), c.fixed);
        EXPECT_EQ(s.arc->running(), c.launched);
    }
}

TEST(Jump, OtherBodiesAreIgnoredEvenWhenTheVehicleIsFast) {
    JumpScene s;
    // Well over the limit, so only the identity of the body can be what stops the ramp from
    // reacting.
    s.game.SetSpeed(60);
    auto& other = *s.game.Stranger({0, 3, -30}).GetComponent<platform::Collider>();
    s.ramp->OnTriggerEnter(other);
    s.ramp->OnTriggerExit(other);
    EXPECT_FALSE(s.ramp->canfollow);
    EXPECT_FALSE(s.jumping());
    EXPECT_FALSE(s.arc->running());
    EXPECT_EQ(s.camera->mode, Mode::ThirdPerson);
}

TEST(Jump, FliesTheArcFromTheTakeOffSpotAndGivesTheChaseViewBack) {
    JumpScene s;
    s.DriveOver();
    ASSERT_TRUE(s.arc->running());
    EXPECT_TRUE(s.jumping());
    EXPECT_EQ(s.camera->mode, Mode::Fixed);
    // The path starts where the vehicle left the ramp, and the camera views from the ramp's spot.
    EXPECT_NEAR(s.start->transform().position().x, kTakeOff.x, 1.0f);
    EXPECT_EQ(s.camera->transform().position(), kCamPos);

    s.game.StepSeconds(s.arc->duration() / 2);
    EXPECT_GT(s.vehicle().y, 4.0f);  // in the air, near the top of the arc
    EXPECT_TRUE(s.jumping());

    s.ExpectLandedInThirdPerson();
}

TEST(Jump, AFailureHoldsTheVehicleInTheAirUntilASecondChance) {
    JumpScene s;
    s.DriveOver();
    s.game.StepSeconds(s.arc->duration() / 3);
    s.game.main().TimeRewardedPanel();  // time is up in the air: the offer opens
    ASSERT_TRUE(DataStorage::Level_Fail);
    // The hold is measured from the frame after the failure; from there position and clock are
    // compared for exact equality.
    s.game.Step();
    const Vec3 hanging = s.vehicle();
    const float clock = s.arc->clock();
    EXPECT_GT(hanging.y, 2.0f);

    // Twice the whole flight time: an arc that was still moving would have reached its end by now.
    s.game.StepSeconds(s.arc->duration() * 2);
    EXPECT_EQ(s.vehicle(), hanging);
    EXPECT_EQ(s.arc->clock(), clock);
    EXPECT_TRUE(s.arc->running());
    EXPECT_TRUE(s.jumping());

    s.game.WatchVideo(*s.game.ui().WatchVideoScreen);  // more time: the flight goes on
    ASSERT_FALSE(DataStorage::Level_Fail);
    s.game.Step();
    EXPECT_GT(s.arc->clock(), clock);
    EXPECT_GT(s.vehicle().x, hanging.x);
    s.ExpectLandedInThirdPerson();
}

TEST(Jump, AFinishInTheAirKeepsTheFixedViewGlidingToTheLanding) {
    JumpScene s;
    s.DriveOver();
    s.game.StepSeconds(s.arc->duration() / 2);
    // Completing the level does not cut the flight short. The arc still runs to its end and drops
    // the jumping flag, but the chase view is not restored as it is after an ordinary landing.
    s.game.main().OnLevelComplete(6);
    s.StepUntilLanded();
    EXPECT_FALSE(s.jumping());
    EXPECT_EQ(s.camera->mode, Mode::Fixed);

    // Each frame closes 1 - e^(-2 dt) of the gap (about twice its time), position and angle by
    // angle.
    s.game.engine().log().TakeLines();
    const float t = 1.0f - std::exp(-2 * EngineFixture::kFrame);
    for (int frame = 0; frame < 5; ++frame) {
        // The pose is read again before every step, so each frame is judged by its own share of
        // the remaining gap and rounding does not build up over the five.
        const Vec3 p = s.fixed->transform().position();
        const Vec3 a = s.fixed->transform().eulerAngles();
        s.game.Step();
        const Vec3 q = s.fixed->transform().position();
        const Vec3 b = s.fixed->transform().eulerAngles();
        EXPECT_NEAR(Distance(q, platform::Lerp(p, kLanding, t)), 0, 1e-4f);
        EXPECT_NEAR(b.x, platform::Lerp(a.x, kLandingAngles.x, t), 1e-2f);
        EXPECT_NEAR(b.y, platform::Lerp(a.y, kLandingAngles.y, t), 1e-2f);
    }
    // The log was emptied before the loop, so the count covers just these five frames, one line
    // for each glide step.
    int lines = 0;
    for (const auto& line : s.game.engine().log().TakeLines())
        lines += line.text == "Updateing Cam Pos";
    EXPECT_EQ(lines, 5);
}

TEST(Jump, TheGlideWaitsWhileAJumpRunsAndNeedsALandingPose) {
    for (bool landing : {true, false}) {
        SCOPED_TRACE(landing ? "with a landing pose" : "without");
        JumpScene s(landing);
        // Enters without leaving: the flag goes up but no arc starts, so nothing will lower it by
        // itself.
        s.Enter(40);
        s.game.StepSeconds(0.5f);  // on the ramp: IsJumping holds every glide
        EXPECT_EQ(s.fixed->transform().position(), kCamPos);
        EXPECT_FALSE(s.game.engine().log().Contains("Updateing Cam Pos"));

        // Lowers the flag by hand, with no flight. The next frame may then glide, and does so only
        // if there is a landing pose to go to.
        s.game.main().JumpAction(false);
        s.game.Step();
        EXPECT_EQ(s.fixed->transform().position() != kCamPos, landing);
        EXPECT_EQ(s.game.engine().log().Contains("Updateing Cam Pos"), landing);
    }
}

}  // namespace
}  // namespace stunt::testing
