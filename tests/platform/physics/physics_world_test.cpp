/*
 * Drives small scenes through the physics world and checks what comes out: trigger and collision
 * callbacks, body motion, wheel poses, query results and repeatability. A test builds its scene,
 * advances it with Steps, then reads transforms, asks the world directly, or inspects what its
 * components recorded. Trigger entries carry a step number, so timing can be checked as well as
 * order. The determinism tests pick the frame length themselves, to show that the fixed steps and
 * not the frames decide the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/physics_test_scene.h"

namespace stunt {
namespace {

using platform::BoxCollider;
using platform::Collider;
using platform::Rigidbody;
using platform::Vec3;
using testing::TriggerLog;

// Keeps the log's order, so front() and back() of the result are the first and last occurrence. A
// callback that did not happen gives an empty vector.
std::vector<std::uint64_t> StepsOf(const std::vector<TriggerLog::Entry>& log,
                                   const std::string& what) {
    std::vector<std::uint64_t> steps;
    for (const auto& e : log) {
        if (e.what == what) steps.push_back(e.step);
    }
    return steps;
}

// ---------------------------------------------------------------- triggers

TEST(PhysicsTriggers, VehicleDrivingThroughABoxEntersStaysAndExitsOnTheRightSteps) {
    // Declared ahead of the scene and so destroyed after it: the loggers' out pointers stay valid
    // while the scene is torn down.
    std::vector<TriggerLog::Entry> gate_log, car_log;
    testing::PhysicsScene s;
    s.Ground();
    auto& gate = s.Box("Gate", {0, 1, 20}, {6, 2, 1}, true);
    gate.AddComponent<TriggerLog>([&](TriggerLog& l) { l.out = &gate_log; });
    auto& car = s.Vehicle({0, 0.4f, 0});
    car.gameObject().AddComponent<TriggerLog>([&](TriggerLog& l) { l.out = &car_log; });
    car.externalInput = true;
    car.throttleInput = 1;

    // Step by step, note where the chassis box overlaps the gate (z extents).
    std::vector<std::uint64_t> inside;
    // The cap of 400 steps ends the loop even if the car does not move. Leaving at z = 40 puts the
    // car well past the gate, so its exit has been logged by then.
    for (int i = 0; i < 400 && car.transform().position().z < 40; ++i) {
        s.Steps(1);
        const float z = car.transform().position().z;
        // 0.5 is half the gate's depth and 2.0 half the chassis length; 0.05 is taken off so that
        // a bare touch does not count. The car is inside while its z lies between 17.55 and 22.45.
        if (std::fabs(z - 20) < 0.5f + 2.0f - 0.05f) inside.push_back(s.world->stepCount());
    }
    ASSERT_FALSE(inside.empty());
    auto enters = StepsOf(gate_log, "enter");
    auto stays = StepsOf(gate_log, "stay");
    auto exits = StepsOf(gate_log, "exit");
    // Exactly one of each: an overlap flickering at the gate's edge would log two enters. The
    // check is fatal because front() below needs an element to read.
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    // Stays run on every overlapping step, the entering one included, and nowhere else.
    EXPECT_EQ(stays.front(), enters.front());
    // The stays must form a run without gaps: steps 90, 91, 92 pass, while 90, 92 fail.
    for (std::size_t i = 1; i < stays.size(); ++i)
        EXPECT_EQ(stays[i], stays[i - 1] + 1);
    // The exit belongs to the first step without overlap, so a last stay on step 120 means an exit
    // on 121.
    EXPECT_EQ(exits.front(), stays.back() + 1);
    // Contacts are found on the poses a step begins with, so the events may trail the boxes'
    // own overlap by a step, and by one more for the contact margins.
    EXPECT_LE(std::max(enters.front(), inside.front()) - std::min(enters.front(), inside.front()),
              2u);
    // The larger minus the smaller, since step numbers are unsigned and a plain difference would
    // wrap to a huge value whenever the event came before the overlap.
    EXPECT_LE(std::max(stays.back(), inside.back()) - std::min(stays.back(), inside.back()), 2u);
    EXPECT_EQ(gate_log.front().other, "Car");
    // The car hears the same events on the same steps.
    ASSERT_EQ(car_log.size(), gate_log.size());
    for (std::size_t i = 0; i < car_log.size(); ++i) {
        EXPECT_EQ(car_log[i].what, gate_log[i].what);
        EXPECT_EQ(car_log[i].step, gate_log[i].step);
        EXPECT_EQ(car_log[i].other, "Gate");
    }
}

// A dynamic ball sitting in trigger volumes; the cases leave a volume in different ways.
class PhysicsTriggerLeaving : public ::testing::Test {
  protected:
    // The logger is attached before the ball exists, so the ball's enter is recorded. Three steps
    // then put that enter into the log before a test body runs, and each case starts from an
    // overlap already under way.
    PhysicsTriggerLeaving() {
        s.Ground();
        zone = &s.Box("Zone", {0, 1, 0}, {4, 4, 4}, true);
        zone->AddComponent<TriggerLog>([&](TriggerLog& l) { l.out = &log; });
        ball = &s.Ball("Ball", {0, 0.5f, 0});
        s.Steps(3);
    }
    std::size_t Count(const std::string& what) const {
        return static_cast<std::size_t>(std::count_if(
            log.begin(), log.end(), [&](const TriggerLog::Entry& e) { return e.what == what; }));
    }

    // Must stay declared before the scene: members are destroyed in reverse order, and the zone's
    // logger holds a pointer to this vector.
    std::vector<TriggerLog::Entry> log;
    testing::PhysicsScene s;
    // Both point at objects living in the scene. After a test destroys one of them, its pointer
    // must not be used again.
    platform::GameObject* zone = nullptr;
    platform::GameObject* ball = nullptr;
};

TEST_F(PhysicsTriggerLeaving, HidingTheOtherObjectGivesItsExitAtOnce) {
    ASSERT_EQ(Count("enter"), 1u);
    // The exit is delivered inside this call, which is why it is counted before another step runs.
    ball->SetActive(false);
    EXPECT_EQ(Count("exit"), 1u);
    // An unchanged size over the next five steps rules out both further stays and a second exit.
    const auto before = log.size();
    s.Steps(5);
    EXPECT_EQ(log.size(), before);
    // Shown again in the same place, the ball counts as a new overlap: a second enter is due, not
    // just a resumed stay.
    ball->SetActive(true);
    s.Steps(1);
    EXPECT_EQ(Count("enter"), 2u);
}

TEST_F(PhysicsTriggerLeaving, DestroyingTheOtherObjectGivesItsExit) {
    // Only the ball is destroyed; the zone and its logger live on to hear the exit.
    s.f.engine().Destroy(*ball);
    s.Steps(1);  // destruction at the end of this frame
    EXPECT_EQ(Count("exit"), 1u);
    const auto before = log.size();
    s.Steps(3);
    EXPECT_EQ(log.size(), before);
}

TEST_F(PhysicsTriggerLeaving, ASwitchedOffColliderStopsProducingCallbacks) {
    // Switching off the collider alone ends the overlap, with the zone's object still active. The
    // exit comes within the call, and the collider leaves the world instead of merely falling
    // silent.
    zone->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(Count("exit"), 1u);
    const auto before = log.size();
    s.Steps(5);
    EXPECT_EQ(log.size(), before);
    EXPECT_FALSE(zone->GetComponent<Collider>()->registered());
}

TEST_F(PhysicsTriggerLeaving, HidingTheVolumeInsideItsOwnEnterHookIsSafe) {
    // The finish-volume pattern: the volume hides itself when entered.
    struct HideOnEnter : platform::Component {
        // Changes the world while it is still handing out callbacks: the exit caused by hiding
        // arises in the middle of delivering the enter.
        void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
    };
    std::vector<TriggerLog::Entry> gate_log;
    auto& gate = s.Box("Gate", {0, 1, 0}, {2, 2, 2}, true);
    // Added ahead of the logger, so the object is asked to hide by a component that comes before
    // it. The log must read enter, then exit all the same.
    gate.AddComponent<HideOnEnter>();
    gate.AddComponent<TriggerLog>([&](TriggerLog& l) { l.out = &gate_log; });
    // The first step brings the enter; the second would show a stay if the hidden volume were
    // still being tracked.
    s.Steps(2);
    EXPECT_FALSE(gate.activeSelf());
    // Enter, then its exit as it hid; no stay for the hidden volume.
    ASSERT_EQ(gate_log.size(), 2u);
    EXPECT_EQ(gate_log[0].what, "enter");
    EXPECT_EQ(gate_log[1].what, "exit");
}

TEST(PhysicsTriggers, CallbacksOfOneStepComeInTheDocumentedOrder) {
    // Two volumes around one ball; the ball leaves one and enters another in the same step.
    std::vector<TriggerLog::Entry> log;
    testing::PhysicsScene s;
    auto& a = s.Box("A", {0, 0, 0}, {2, 2, 2}, true);     // lower id
    auto& b = s.Box("B", {10, 0, 0}, {2, 2, 2}, true);    // entered by the move
    auto& c = s.Box("C", {0.5f, 0, 0}, {3, 3, 3}, true);  // stays overlapped
    for (auto* o : {&a, &b, &c})
        o->AddComponent<TriggerLog>([&](TriggerLog& l) { l.out = &log; });
    auto& ball = s.Ball("Ball", {0, 0, 0});
    // Without gravity the ball stays exactly where the test puts it.
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    s.Steps(1);
    // Drops what the first step logged for A and C, leaving only the callbacks of the step after
    // the move.
    log.clear();
    ball.transform().SetPosition({10, 0, 0});
    // C travels along with the ball. It spanned x from -1 to 2 around the ball at 0 and now spans
    // 8.5 to 11.5 around the ball at 10, so that pair carries on without an exit or an enter.
    c.transform().SetPosition({10, 0, 0});
    s.Steps(1);
    // A loses the ball (exit), B gains it (enter), and B and C both hold it (two stays, as an
    // entering step also has its stay). The entries name only the other object, so the two stays
    // read alike.
    std::vector<std::string> seen;
    for (const auto& e : log)
        seen.push_back(e.what + ":" + e.other);
    // Exits, then enters, then stays; the volume side of each pair speaks first (lower id).
    std::vector<std::string> expected = {"exit:Ball", "enter:Ball", "stay:Ball", "stay:Ball"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& e) { return e.what == "stay"; }), 2);
}

// ---------------------------------------------------------------- collisions

TEST(PhysicsCollisions, ARestingBodyReportsCollisionStayWithUpwardContacts) {
    // Writes through pointers into the test's locals, which are declared before the scene and
    // therefore outlive this component.
    struct Touches : platform::Component {
        int* count = nullptr;
        Vec3* normal = nullptr;
        std::string* other = nullptr;
        // The collision is told from the ball's side: its gameObject() is the thing touched, here
        // the ground.
        void OnCollisionStay(const platform::Collision& c) override {
            ++*count;
            *other = c.gameObject().name();
            if (!c.contacts.empty()) *normal = c.contacts.front().normal;
        }
    };
    int count = 0;
    Vec3 normal;
    std::string other;
    testing::PhysicsScene s;
    s.Ground();
    auto& ball = s.Ball("Ball", {0, 0.5f, 0});
    ball.AddComponent<Touches>([&](Touches& t) {
        t.count = &count;
        t.normal = &normal;
        t.other = &other;
    });
    s.Steps(20);
    // Twenty steps but only fifteen reports demanded, which leaves up to five steps for the
    // contact to form.
    EXPECT_GE(count, 15);
    EXPECT_EQ(other, "Ground");
    EXPECT_GT(normal.y, 0.9f);  // from the ground towards the ball
}

// ---------------------------------------------------------------- bodies

TEST(PhysicsBodies, AKinematicFreezeHoldsStillAndAReleaseGoesOn) {
    testing::PhysicsScene s;
    s.Ground();
    auto& ball = s.Ball("Ball", {0, 10, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    // Ten steps of 0.02 s make 0.2 s, enough for the fall to pass one unit per second before the
    // freeze.
    s.Steps(10);
    EXPECT_LT(rb->velocity().y, -1.0f);
    // Cleared before the freeze, so the speed checked at the end must have been gained after the
    // release and cannot be left over from the first fall.
    rb->SetVelocity({});
    rb->SetKinematic(true);
    const Vec3 frozen = ball.transform().position();
    s.Steps(25);
    // Exact equality on purpose: 25 steps must not shift a kinematic body even by a rounding
    // error.
    EXPECT_EQ(ball.transform().position(), frozen);
    rb->SetKinematic(false);
    s.Steps(25);
    EXPECT_LT(ball.transform().position().y, frozen.y - 1.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
}

TEST(PhysicsBodies, AKinematicBodyFollowsItsTransformAndPushesOthers) {
    testing::PhysicsScene s;
    s.Ground();
    auto& pusher = s.Box("Pusher", {-3, 1, 0}, {1, 2, 4});
    // Made kinematic while being configured, so no step sees the pusher as a falling body.
    pusher.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetKinematic(true); });
    auto& ball = s.Ball("Ball", {0, 0.5f, 0});
    // Fifty moves of 0.1 carry the pusher from x = -3 to 2, which puts its leading face at 2.5.
    // The ball has to end up ahead of about that face, hence the bound of 2.4.
    for (int i = 0; i < 50; ++i) {
        pusher.transform().Translate({0.1f, 0, 0});
        s.Steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-4f);
    EXPECT_GT(ball.transform().position().x, 2.4f);
}

TEST(PhysicsBodies, DragSlowsABodyByTheDocumentedFactor) {
    testing::PhysicsScene s;
    // No ground and no gravity, so drag is the only thing that can change the velocity.
    auto& ball = s.Ball("Ball", {0, 0, 0});
    auto* rb = ball.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(2.0f);
    rb->SetVelocity({10, 0, 0});
    s.Steps(1);
    // Speed is divided by 1 + drag * step: 10 / 1.04 = 9.6154. The tolerance is tight enough to
    // tell this from multiplying by 1 - 0.04, which would give 9.6.
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 2.0f * 0.02f), 1e-4f);
}

TEST(PhysicsBodies, ExplosionMovesBodiesWithinTheRadiusAndNotBeyond) {
    // Boards get their bodies at run time, as the blast adds them.
    testing::PhysicsScene s;
    s.Ground();
    std::vector<platform::GameObject*> boards;
    // Three boards stand inside the radius of 5 and two outside. Boards are 0.2 wide, so the near
    // face of the one at 6 is at 5.9, clear of the sphere.
    for (float x : {1.0f, 3.0f, 4.5f, 6.0f, 9.0f}) {
        auto& b = s.Box("Board", {x, 0.25f, 0}, {0.2f, 0.5f, 1});
        b.SetTag("Board");
        boards.push_back(&b);
    }
    s.Steps(1);
    const Vec3 centre{0, 0, 0};
    const float radius = 5;
    for (Collider* c : s.world->OverlapSphere(centre, radius)) {
        // The sphere touches the ground as well, which the tag filters out. Skipping boards that
        // already have a body keeps a second one from being added.
        if (c->tag() != "Board" || c->GetComponent<Rigidbody>()) continue;
        auto& rb = c->gameObject().AddComponent<Rigidbody>([](Rigidbody& r) {
            r.SetMass(5);
            r.SetDrag(0.05f);
        });
        // A force acts over the following step, so the speeds are read only after Steps(1). At
        // full strength 2000 on a mass of 5 for 0.02 s gives a speed of 8, which the falloff then
        // reduces.
        rb.AddExplosionForce(2000, centre, radius, 3, platform::ForceMode::Force);
    }
    s.Steps(1);
    std::vector<float> speeds;
    for (auto* b : boards) {
        auto* rb = b->GetComponent<Rigidbody>();
        speeds.push_back(rb ? rb->velocity().Length() : 0.0f);
    }
    EXPECT_GT(speeds[0], speeds[1]);  // linear falloff
    EXPECT_GT(speeds[1], speeds[2]);
    EXPECT_GT(speeds[2], 0.1f);
    EXPECT_EQ(speeds[3], 0.0f);  // beyond the radius: no body, untouched
    EXPECT_EQ(speeds[4], 0.0f);
    auto* near = boards[0]->GetComponent<Rigidbody>();
    EXPECT_GT(near->velocity().x, 0.0f);  // away from the centre
    EXPECT_GT(near->velocity().y, 0.0f);  // the upward modifier lifts
    // Full strength at the centre, nothing at the rim.
    s.Steps(30);
    EXPECT_GT(boards[0]->transform().position().x, 1.2f);
}

TEST(PhysicsBodies, ABodyRidesAMovingPlatformParentedOrLetGo) {
    testing::PhysicsScene s;
    s.Ground();
    auto& platform = s.Box("Ramp", {0, 0.25f, 0}, {8, 0.5f, 8});
    platform.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetKinematic(true); });
    auto& car = s.Vehicle({0, 1.0f, 0});
    // The ramp's top is at y = 0.5. Forty steps, 0.8 s, let the car drop onto it and settle on its
    // wheels before its start position is taken.
    s.Steps(40);
    ASSERT_TRUE(car.grounded());
    const Vec3 start = car.transform().position();
    car.transform().SetParent(&platform.transform(), true);
    for (int i = 0; i < 50; ++i) {
        // Fifty moves add up to 1.0 along x and 0.5 upwards, the distances expected of the car
        // below.
        platform.transform().Translate({0.02f, 0.01f, 0});
        s.Steps(1);
    }
    // The platform carries the car through its wheels; sideways the tyres creep a little.
    const Vec3 carried = car.transform().position();
    EXPECT_NEAR(carried.x - start.x, 1.0f, 0.15f);
    EXPECT_NEAR(carried.y - start.y, 0.5f, 0.05f);
    // Still near the middle in the platform's own space. If the parent and the wheels each moved
    // the car, it would be about 1 ahead.
    EXPECT_NEAR(car.transform().localPosition().x, 0.0f, 0.15f);
    // Let go while still standing on it: the platform goes on carrying it, in world space.
    car.transform().SetParent(nullptr, true);
    for (int i = 0; i < 50; ++i) {
        platform.transform().Translate({0.02f, 0, 0});
        s.Steps(1);
    }
    // Measured from the position read before letting go, so a jump caused by the unparenting
    // itself would show here too.
    EXPECT_NEAR(car.transform().position().x - carried.x, 1.0f, 0.15f);
    EXPECT_NEAR(platform.transform().position().x, 2.0f, 1e-3f);
}

TEST(PhysicsBodies, AStaticColliderGainingABodyAtRunTimeFalls) {
    testing::PhysicsScene s;
    s.Ground();
    auto& crate = s.Box("Crate", {0, 5, 0}, {1, 1, 1});
    s.Steps(10);
    // With a collider but no body the crate hangs where it was put, to the last bit.
    EXPECT_EQ(crate.transform().position().y, 5.0f);
    crate.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(10); });
    s.Steps(100);
    // The crate is 1 high, so at rest on the ground its centre is at 0.5.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    // Without its body it is static again, where it came to rest.
    s.f.engine().Destroy(*crate.GetComponent<Rigidbody>());
    s.Steps(1);
    EXPECT_EQ(s.world->bodyCount(), 0u);
    EXPECT_TRUE(s.world->Raycast({0, 5, 0}, {0, -1, 0}, 10));
}

// A wheel's pose is read many times a frame; each read shows the world as it is now.
TEST(PhysicsVehicles, AWheelsPoseFollowsItsSteeringAResetAndEachStep) {
    testing::PhysicsScene s;
    s.Ground();
    auto& chassis = s.Box("Chassis", {0, 1, 0}, {1.6f, 0.5f, 3});
    auto& rb = chassis.AddComponent<Rigidbody>([](Rigidbody& b) { b.SetMass(800); });
    // The vehicle is registered with the world directly, without a vehicle controller, so the
    // wheel poses are tested on their own.
    std::vector<platform::WheelSetup> wheels(2);
    wheels[0].connection = {-0.7f, -0.2f, 1.2f};
    wheels[0].front = true;
    wheels[1].connection = {0.7f, -0.2f, -1.2f};
    const std::uint32_t car = s.world->AddVehicle(rb, wheels);
    ASSERT_NE(car, 0u);
    s.Steps(30);
    const auto rest = s.world->Wheel(car, 0);
    ASSERT_TRUE(rest && rest->grounded);
    // The absolute dot product of two unit quaternions is the cosine of half the angle between
    // them: 1 for equal rotations, 0.966 for 30 degrees apart. The absolute value matters because
    // q and -q are the same rotation.
    auto turn = [](const platform::Quat& a, const platform::Quat& b) {
        return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    };

    s.world->SetWheelControls(car, 0, 0, 0, 30);  // seen before the next step
    EXPECT_LT(turn(s.world->Wheel(car, 0)->rotation, rest->rotation), 0.99f);
    // Straightening up must bring back the resting rotation, so steering is set, not added to what
    // was there.
    s.world->SetWheelControls(car, 0, 0, 0, 0);
    EXPECT_GT(turn(s.world->Wheel(car, 0)->rotation, rest->rotation), 0.9999f);

    s.world->SetWheelControls(car, 1, 2000, 0, 0);
    const Vec3 before = s.world->Wheel(car, 1)->position;
    s.Steps(10);
    EXPECT_GT((s.world->Wheel(car, 1)->position - before).Length(), 0.01f);

    // No step runs between the reset and the read: the wheel must report lost ground contact at
    // once.
    s.world->ResetWheels(car);
    EXPECT_FALSE(s.world->Wheel(car, 1)->grounded);
    // The car has two wheels; an index past them gives an empty optional.
    EXPECT_FALSE(s.world->Wheel(car, 5).has_value());
}

// ---------------------------------------------------------------- queries

TEST(PhysicsQueries, RaycastSeesSolidsAndTriggersOnlyWhenAsked) {
    testing::PhysicsScene s;
    s.Ground();
    s.Box("Sensor", {0, 2, 0}, {2, 1, 2}, true);
    platform::RaycastHit hit;
    // The ray passes through the sensor, which spans y from 1.5 to 2.5, and reports the ground 10
    // below its origin.
    ASSERT_TRUE(s.world->Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(s.world->Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit, platform::kAllLayers, true));
    EXPECT_EQ(hit.collider->gameObject().name(), "Sensor");
    EXPECT_FALSE(s.world->Raycast({0, 10, 0}, {0, 1, 0}, 20));
    // A length of 5 ends the ray at y = 5, above both boxes.
    EXPECT_FALSE(s.world->Raycast({0, 10, 0}, {0, -1, 0}, 5));
}

TEST(PhysicsQueries, OverlapSphereFindsWhatTouchesItAndHonoursLayers) {
    testing::PhysicsScene s;
    auto& near = s.Box("Near", {2, 0, 0}, {1, 1, 1});
    s.Box("Far", {6, 0, 0}, {1, 1, 1});
    // No step is run in this test, so the query has to find colliders at the places they were just
    // given.
    auto& ball = s.Ball("Ball", {0, 0, -2.5f});
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    near.SetLayer(3);
    auto names = [&](std::uint32_t mask) {
        std::vector<std::string> out;
        for (Collider* c : s.world->OverlapSphere({0, 0, 0}, 2.6f, mask))
            out.push_back(c->gameObject().name());
        return out;
    };
    // Comparing vectors checks the order too: Near was created before Ball. Far's closest face is
    // at 5.5, outside the sphere.
    EXPECT_EQ(names(platform::kAllLayers), (std::vector<std::string>{"Near", "Ball"}));
    EXPECT_EQ(names(~(1u << 3)), (std::vector<std::string>{"Ball"}));
}

TEST(PhysicsQueries, IgnoredLayersDoNotTouch) {
    testing::PhysicsScene s;
    s.Ground().SetLayer(0);
    auto& ghost = s.Ball("Ghost", {0, 2, 0});
    ghost.SetLayer(5);
    s.world->IgnoreLayerCollision(0, 5);
    s.Steps(60);
    // From y = 2 the ghost has to fall past the ground's surface and well below it within 60
    // steps.
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    // The pair was set as (0, 5) and is read as (5, 0): the order of the layers must not matter.
    EXPECT_TRUE(s.world->GetIgnoreLayerCollision(5, 0));
}

TEST(PhysicsQueries, BadMeshDataLeavesTheColliderOutWithALogLine) {
    testing::PhysicsScene s;
    auto& o = s.f.Create("Broken");
    o.AddComponent<platform::MeshCollider>([](platform::MeshCollider& m) {
        m.vertices = std::make_shared<std::vector<Vec3>>(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}});
        // Index 7 points past the two vertices. The component still lands on the object but is
        // kept out of the world.
        m.triangles =
            std::make_shared<std::vector<std::uint32_t>>(std::vector<std::uint32_t>{0, 1, 7});
    });
    EXPECT_FALSE(o.GetComponent<Collider>()->registered());
    bool logged = false;
    for (const auto& line : s.f.engine().log().Lines())
        logged = logged || line.text.find("index out of range") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(PhysicsQueries, MeshAndCapsuleCollidersCarryBodies) {
    testing::PhysicsScene s;
    // A ramp of two triangles, sloping up along +z.
    auto& ramp = s.f.Create("Ramp");
    ramp.AddComponent<platform::MeshCollider>([](platform::MeshCollider& m) {
        m.vertices = std::make_shared<std::vector<Vec3>>(
            std::vector<Vec3>{{-5, 0, -5}, {5, 0, -5}, {5, 2, 5}, {-5, 2, 5}});
        // Both triangles are wound so that their normals point up. The surface rises from y = 0 at
        // z = -5 to 2 at z = 5, so it is at 1 below the pill.
        m.triangles = std::make_shared<std::vector<std::uint32_t>>(
            std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
    });
    auto& pill = s.f.Create("Pill");
    pill.transform().SetPosition({0, 3, 0});
    pill.AddComponent<platform::CapsuleCollider>();
    pill.AddComponent<Rigidbody>();
    s.Steps(50);
    platform::RaycastHit hit;
    ASSERT_TRUE(s.world->Raycast({0, 5, 0}, {0, -1, 0}, 10, &hit, ~0u));
    EXPECT_GT(pill.transform().position().y, 1.0f);  // resting on the slope, not through it
}

// ---------------------------------------------------------------- determinism

struct RunResult {
    Vec3 position;
    Vec3 velocity;
    std::uint64_t steps = 0;
    // Compares the three fields without a tolerance: a repeated run must match exactly, not
    // nearly.
    friend bool operator==(const RunResult&, const RunResult&) = default;
};

// A vehicle driving a fixed input programme into a pile of boxes.
RunResult DriveProgramme(float frame_dt, float seconds) {
    testing::PhysicsScene s;
    s.Ground();
    for (int i = 0; i < 6; ++i) {
        // The heights cycle through 0.5, 1.51 and 2.52 while x grows by 0.3. Crates three apart
        // share a height and are only 0.9 apart, so they start out overlapping by 0.1.
        auto& b = s.Box("Crate", {0.3f * i, 0.5f + 1.01f * (i % 3), 25}, {1, 1, 1});
        b.AddComponent<Rigidbody>();
    }
    auto& car = s.Vehicle({0, 0.4f, 0});
    car.externalInput = true;
    struct Programme : platform::Component {
        platform::VehicleController* car = nullptr;
        int step = 0;
        // Input is keyed to the count of fixed steps, so step 100 gets the same input at any frame
        // rate. Set from a per-frame hook, it would depend on how frames and steps line up.
        void FixedUpdate() override {
            ++step;
            // Full throttle up to step 149, coasting up to 200, half brake from 201 on, with the
            // steering swinging throughout.
            car->throttleInput = step < 150 ? 1.0f : 0.0f;
            car->steerInput = std::sin(static_cast<float>(step) * 0.03f);
            car->brakeInput = step > 200 ? 0.5f : 0.0f;
        }
    };
    car.gameObject().AddComponent<Programme>([&](Programme& p) { p.car = &car; });
    s.f.StepSeconds(seconds, frame_dt);
    return {car.transform().position(), car.rigid()->velocity(), s.world->stepCount()};
}

TEST(PhysicsDeterminism, TheSameInputsFromTheSameStateGiveTheSameTrajectory) {
    // A frame of 1/60 s is shorter than a step of 0.02 s, so some frames run no step. That uneven
    // pattern must repeat as well.
    RunResult a = DriveProgramme(1.0f / 60, 5.0f);
    RunResult b = DriveProgramme(1.0f / 60, 5.0f);
    EXPECT_EQ(a, b);
    // Guards against an empty success, where two cars that did not move would also compare equal.
    EXPECT_GT(a.position.Length(), 10.0f);
}

TEST(PhysicsDeterminism, FrameRateDoesNotChangeTheResult) {
    // 250 fixed steps either way: at 100, 50 and 25 frames per second.
    RunResult fast = DriveProgramme(0.01f, 5.0f);
    RunResult even = DriveProgramme(0.02f, 5.0f);
    RunResult slow = DriveProgramme(0.04f, 5.0f);
    // Step counts come first and are fatal: after different numbers of steps, comparing positions
    // would say nothing about frame rate.
    ASSERT_EQ(fast.steps, even.steps);
    ASSERT_EQ(slow.steps, even.steps);
    EXPECT_EQ(fast, even);
    EXPECT_EQ(slow, even);
}

TEST(PhysicsDeterminism, AStallIsCappedAtTheEnginesStepLimit) {
    testing::PhysicsScene s;
    s.f.Step(1, 5.0f);  // one frame of five seconds
    // Uncapped, five seconds at 0.02 s would be 250 steps in a single frame.
    EXPECT_LE(s.world->stepCount(),
              static_cast<std::uint64_t>(platform::Time::kMaxFixedStepsPerFrame));
}

}  // namespace
}  // namespace stunt
