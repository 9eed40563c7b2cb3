/*
 * Runs the track's touch and blast components in a live scene, mostly by placing bodies in volumes
 * and stepping frames until physics reports the contact. It covers a blast that gives tagged
 * boards a body and pushes them, an object that comes loose when touched, a trigger that raises an
 * event, and an effect that removes itself. One test chains trigger and blast through the event.
 * Contacts need physics steps, so a body must be moved and the scene stepped before anything is
 * checked.
 */
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/input.h"
#include "track/apply_force.h"
#include "track/destroy_effect.h"
#include "track/rb_trigger.h"
#include "track/trigger_controll.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::ApplyForce;
using game::DestroyEffect;
using game::RbTrigger;
using game::TriggerControll;
using platform::GameObject;
using platform::Rigidbody;
using platform::Vec3;

// ---- blasts ----

// A blast in the air off the level's start, among boards that hang there without bodies.
class Blast : public ::testing::Test {
  protected:
    static constexpr Vec3 kCentre{0, 10, 30};

    int actions = 0;
    TrackScene game;
    // Must stay below the counter and the scene: members are initialised in order, and MakeBlast
    // creates its object in the scene.
    ApplyForce& blast = MakeBlast();

    ApplyForce& MakeBlast() {
        GameObject& o = game.f.Create("Blast");
        o.transform().SetPosition(kCentre);
        return o.AddComponent<ApplyForce>(
            [this](ApplyForce& a) { a.OnAction.AddListener([this] { ++actions; }); });
    }
    // Places a board x units from the blast's centre along the x axis, so the sign of x is also
    // the direction in which a blast should push it. It gets a collider but no body.
    GameObject& Board(float x, const char* tag = "Board") {
        GameObject& o = game.f.Create(tag);
        o.SetTag(tag);
        o.transform().SetPosition(kCentre + Vec3{x, 0, 0});
        o.AddComponent<platform::BoxCollider>([](platform::BoxCollider& box) {
            box.size = {0.5f, 0.5f, 0.5f};
        });
        return o;
    }
    // Frames until the world has taken exactly one more step.
    void OnePhysicsStep() {
        // A frame and a physics step need not coincide, so this watches the world's own step
        // counter instead of counting frames.
        auto* world = platform::PhysicsWorld::Of(game.engine());
        const auto steps = world->stepCount();
        while (world->stepCount() == steps)
            game.Step();
    }
};

TEST_F(Blast, ThrowsTheUntouchedBoardsInReachAndRunsItsListeners) {
    // Boards 2 and 4.6 units away must be reached and the one at 7 must not. The other two are
    // within reach but must be left alone, one for its tag and one because it already has a body.
    GameObject& near = Board(2);
    GameObject& edge = Board(-4.6f);
    GameObject& far = Board(7);
    GameObject& prop = Board(1, "Untagged");
    GameObject& loose = Board(-2);
    Rigidbody& kept = loose.AddComponent<Rigidbody>([](Rigidbody& rb) {
        rb.SetMass(1);
        rb.SetUseGravity(false);
    });
    game.Step();

    blast.Action();
    EXPECT_EQ(actions, 1);
    for (GameObject* board : {&near, &edge}) {
        SCOPED_TRACE(board->transform().position().x);
        Rigidbody* body = board->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->mass(), 5);
        EXPECT_EQ(body->drag(), 0.05f);
        EXPECT_FALSE(body->isKinematic());
    }
    EXPECT_EQ(far.GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(prop.GetComponent<Rigidbody>(), nullptr);
    // Checks that the blast neither added a second body nor, by the mass below, overwrote the
    // settings of the first.
    EXPECT_EQ(loose.GetComponents<Rigidbody>().size(), 1u);
    EXPECT_EQ(kept.mass(), 1);

    OnePhysicsStep();
    // Pushed away from the centre and lifted, more strongly nearer to it; gravity alone gives
    // -0.196 upwards after a step.
    const Vec3 vn = near.GetComponent<Rigidbody>()->velocity();
    const Vec3 ve = edge.GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(vn.x, 0);
    EXPECT_LT(ve.x, 0);
    // Both bodies have mass 5, so the speeds compare the pushes directly: the board at 2 units
    // must be faster than the one at 4.6.
    EXPECT_GT(vn.x, -ve.x);
    // The limit lies just above the -0.196 of free fall, so a board that was only dropped would
    // fail.
    EXPECT_GT(vn.y, -0.19f);
    // This body ignores gravity, so exactly zero means that the blast gave it no push.
    EXPECT_EQ(kept.velocity(), Vec3{});
}

TEST_F(Blast, ASecondBlastGivesOnlyNewBoardsABodyAndRunsItsListenersWithNoBoardInReach) {
    GameObject& first = Board(2);
    game.Step();
    blast.Action();
    // Kept to compare identity later: a body removed and replaced would still leave a count of
    // one.
    Rigidbody* thrown = first.GetComponent<Rigidbody>();
    GameObject& second = Board(-2);
    game.Step();
    blast.Action();
    EXPECT_EQ(first.GetComponents<Rigidbody>().size(), 1u);
    EXPECT_EQ(first.GetComponent<Rigidbody>(), thrown);
    EXPECT_NE(second.GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(actions, 2);

    // Sixty units along z from the boards, so none is in reach, yet the listeners must still run.
    blast.transform().SetPosition({0, 10, -30});
    blast.Action();
    EXPECT_EQ(actions, 3);
}

// ---- loose on touch ----

TEST(RbTriggerTouch, TheTargetTagLoosensItOnceAndItFalls) {
    TrackScene game;
    RbTrigger& loose = game.Volume<RbTrigger>(
        "Loose", {0, 6, 30}, [](RbTrigger& t) { t.TargetTag = "Player"; }, {2, 2, 2});
    game.Step();
    // Without gravity the stranger stays inside the volume, so the missing body below is due to
    // its tag and not to a missed contact.
    game.Stranger({0, 6, 30}).GetComponent<Rigidbody>()->SetUseGravity(false);
    game.StepSeconds(0.1f);
    EXPECT_EQ(loose.GetComponent<Rigidbody>(), nullptr);

    game.player().GetComponent<Rigidbody>()->SetUseGravity(false);
    game.Drive({0, 6, 30});
    Rigidbody* body = loose.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->mass(), 10);
    EXPECT_EQ(body->drag(), 0.1f);

    // Leaves and comes back, so that the second touch is a new entry. The object is already
    // falling by then, hence its current position as the target.
    game.Drive({0, 20, -30});
    game.Drive(loose.transform().position());
    EXPECT_EQ(loose.gameObject().GetComponents<Rigidbody>().size(), 1u);
    // Half a second of free fall is about 1.2 units, well past the half unit asked for below.
    game.StepSeconds(0.5f);
    EXPECT_LT(loose.transform().position().y, 5.5f);
}

// ---- generic trigger ----

class Trigger : public ::testing::Test {
  protected:
    int raised = 0;
    TrackScene game;

    // The vehicle floats, so that it stays where it is put.
    void SetUp() override { game.vehicle()->rigid()->SetUseGravity(false); }

    // Builds the trigger under test at the shared spot; each event it raises adds one to the
    // counter.
    TriggerControll& Make(bool keep, const char* tag = "Player") {
        return game.Volume<TriggerControll>("Trigger", TrackScene::kSpot,
                                            [this, keep, tag](TriggerControll& t) {
                                                t.targetTag = tag;
                                                t.keepColliderAfterTrigger = keep;
                                                t.OnTrigger.AddListener([this] { ++raised; });
                                            });
    }
    // One complete pass. Driving out again matters, because a body that stays inside would not
    // enter a second time.
    void InAndOut() {
        game.Drive(TrackScene::kSpot);
        game.Drive({0, 3, -30});
    }
};

TEST_F(Trigger, GoesOffOnceAndSwitchesItsVolumeOff) {
    TriggerControll& trigger = Make(false);
    InAndOut();
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(trigger.GetComponent<platform::Collider>()->enabled());
    InAndOut();
    EXPECT_EQ(raised, 1);
}

TEST_F(Trigger, KeepingItsVolumeGoesOffAtEveryEntry) {
    TriggerControll& trigger = Make(true);
    InAndOut();
    InAndOut();
    game.Drive(TrackScene::kSpot);
    game.StepSeconds(0.5f);  // staying is not entering
    EXPECT_EQ(raised, 3);
    EXPECT_TRUE(trigger.GetComponent<platform::Collider>()->enabled());
}

TEST_F(Trigger, AnotherTagDoesNothingAndLeavesItArmed) {
    TriggerControll& trigger = Make(false);
    // The stranger appears inside the volume, so the contact does take place and only the tag can
    // hold the event back.
    game.Stranger(TrackScene::kSpot);
    game.StepSeconds(0.1f);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(trigger.GetComponent<platform::Collider>()->enabled());
    InAndOut();
    EXPECT_EQ(raised, 1);
}

TEST_F(Trigger, ItsTagIsItsOwnChoice) {
    Make(false, "Finish");
    InAndOut();
    EXPECT_EQ(raised, 0);
    // The tag is set before the next physics step, so the first contact already sees it.
    game.Stranger(TrackScene::kSpot).SetTag("Finish");
    game.StepSeconds(0.1f);
    EXPECT_EQ(raised, 1);
}

// As the scene wires them: the vehicle crossing a trigger sets off a blast among boards.
TEST(TriggeredBlast, TheVehicleCrossingTheTriggerThrowsTheBoards) {
    TrackScene game;
    GameObject& board = game.f.Create("Board");
    board.SetTag("Board");
    // Board and blast both hang 6 above the trigger, clear of its volume, with the board 3 further
    // along z. The push is therefore expected along +z, which the last check looks for.
    board.transform().SetPosition(TrackScene::kSpot + Vec3{0, 6, 3});
    board.AddComponent<platform::BoxCollider>();
    GameObject& blast = game.f.Create("Blast");
    blast.transform().SetPosition(TrackScene::kSpot + Vec3{0, 6, 0});
    auto& force = blast.AddComponent<ApplyForce>();
    // Neither the tag nor the keep flag is set, so this also relies on the component's defaults
    // accepting the vehicle.
    game.Volume<TriggerControll>("Trigger", TrackScene::kSpot, [&](TriggerControll& t) {
        t.OnTrigger.AddListener([&force] { force.Action(); });
    });
    game.Drive(TrackScene::kSpot);
    ASSERT_NE(board.GetComponent<Rigidbody>(), nullptr);
    game.StepSeconds(0.1f);
    EXPECT_GT(board.GetComponent<Rigidbody>()->velocity().z, 0);
}

// ---- short-lived effects ----

class Effect : public ::testing::Test {
  protected:
    EngineFixture f;
    // A Ref tests false once its object is destroyed, which a plain reference could not show.
    platform::Ref<GameObject> effect = MakeEffect();

    GameObject& MakeEffect() {
        GameObject& o = f.Create("Sparks");
        o.AddComponent<DestroyEffect>();
        return o;
    }
};

TEST_F(Effect, IsGoneTwoSecondsOfGameTimeAfterItStarts) {
    f.Step();  // its start
    // Three seconds pass with game time stopped, longer than the effect's life, so a countdown in
    // real time would fail here.
    f.engine().time().SetTimeScale(0);
    f.StepSeconds(3);
    EXPECT_TRUE(effect);
    f.engine().time().SetTimeScale(1);
    // Together with the 0.1 below this makes 2.05 s, bracketing the two-second mark closely from
    // both sides.
    f.StepSeconds(1.95f);
    EXPECT_TRUE(effect);
    f.StepSeconds(0.1f);
    EXPECT_FALSE(effect);
}

TEST(EffectKeys, ZXAndCRemoveItAtOnceOtherKeysDoNot) {
    struct Case {
        platform::Key key;
        bool removed;
    };
    for (const Case& c :
         {Case{platform::Key::Z, true}, Case{platform::Key::X, true}, Case{platform::Key::C, true},
          Case{platform::Key::P, false}, Case{platform::Key::Space, false}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        EngineFixture f;
        GameObject& o = f.Create("Sparks");
        o.AddComponent<DestroyEffect>();
        platform::Ref<GameObject> effect = o;
        // Lets the effect start before the key is pressed. Only two frames run in all, so the
        // timed removal cannot account for a missing object.
        f.Step();
        f.engine().input().Press(c.key);
        f.Step();
        EXPECT_EQ(!effect, c.removed);
    }
}

}  // namespace
}  // namespace stunt::testing
