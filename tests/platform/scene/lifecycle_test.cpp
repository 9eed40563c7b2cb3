/*
 * Pins down when the engine calls component hooks as objects are built, shown, hidden, reparented
 * and destroyed, and how the phases of one frame follow each other. Recorder and the local probe
 * components append a line per hook to a log owned by the test, which is compared with an exact
 * list, so a missing, extra or swapped call fails. Hooks that must run at once are checked before
 * the next Step, those that wait for a frame after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/engine_fixture.h"

namespace stunt::platform {
namespace {

using testing::EngineFixture;
using testing::Recorder;
using Log = std::vector<std::string>;

// The log is set while the component is being configured, so it is in place before OnCreate writes
// to it. Without a label the entries carry the object's name, as in "A:OnCreate".
Recorder& AddRecorder(GameObject& o, Log& log, std::string label = {}) {
    return o.AddComponent<Recorder>([&](Recorder& r) {
        r.out = &log;
        r.label = std::move(label);
    });
}

// A component without per-frame hooks: the engine must never visit it per frame.
class Quiet : public Component {};

TEST(Lifecycle, SceneBuildRunsCreationThenEnablingParentsFirstAndStartsBeforeFirstUpdate) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    {
        // Holds back the hooks of everything added inside the braces; they run when the scope
        // closes.
        Engine::BuildScope build(f.engine());
        GameObject& a = f.Create("A");
        GameObject& b = f.Create("B", &a);
        // The child's recorder is added before the parent's on purpose. Only then do the two
        // orders differ: creation hooks go by hierarchy, updates by the order of adding.
        AddRecorder(b, log);
        AddRecorder(a, log);
        EXPECT_TRUE(log.empty()) << "hooks wait until the whole group is built";
    }
    EXPECT_EQ(log, (Log{"A:OnCreate", "A:OnEnable", "B:OnCreate", "B:OnEnable"}));
    log.clear();
    f.Step();
    // Starts follow enabling order; updates follow creation order (B's recorder came first).
    EXPECT_EQ(log, (Log{"A:Start", "B:Start", "B:Update", "A:Update"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedWhenFirstShown) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    GameObject& parent = f.Create("P");
    // Hidden before the child exists, so the child has at no point been visible when its recorder
    // is added.
    parent.SetActive(false);
    GameObject& child = f.Create("C", &parent);
    AddRecorder(child, log);
    f.Step(3);
    EXPECT_TRUE(log.empty());
    parent.SetActive(true);
    EXPECT_EQ(log, (Log{"C:OnCreate", "C:OnEnable"})) << "enabling runs at once";
    f.Step();
    EXPECT_EQ(log, (Log{"C:OnCreate", "C:OnEnable", "C:Start", "C:Update"}));
}

TEST(Lifecycle, HidingAndShowingTogglesEnablingButCreatesAndStartsOnce) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    GameObject& parent = f.Create("P");
    GameObject& child = f.Create("C", &parent);
    AddRecorder(child, log);
    f.Step();
    log.clear();
    // Only the parent is switched off. The child keeps its own flag, so activeSelf and
    // activeInHierarchy disagree until the parent is shown again.
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // A frame while hidden: the missing C:Update between OnDisable and OnEnable shows that it was
    // skipped.
    f.Step();
    parent.SetActive(true);
    f.Step();
    EXPECT_EQ(log, (Log{"C:OnDisable", "C:OnEnable", "C:Update"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    GameObject& o = f.Create("O");
    Recorder& r = o.AddComponent<Recorder>([&](Recorder& c) {
        c.out = &log;
        // Switched off before the component joins the object, so there is no enabling to undo: the
        // log holds OnCreate and nothing else.
        c.SetEnabled(false);
    });
    f.Step(2);
    EXPECT_EQ(log, (Log{"O:OnCreate"}));
    r.SetEnabled(true);
    f.Step();
    EXPECT_EQ(log, (Log{"O:OnCreate", "O:OnEnable", "O:Start", "O:Update"}));
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    struct Spawner : Component {
        Log* log = nullptr;
        bool spawned = false;
        void Update() override {
            // One spawn is enough; without the guard every later frame would add another recorder
            // and spoil the log.
            if (spawned) return;
            spawned = true;
            // Adds to the object from inside the engine's update pass. Creation and enabling run
            // within this call, but the newcomer is not visited in the same pass.
            gameObject().AddComponent<Recorder>([&](Recorder& r) {
                r.out = log;
                r.label = "late";
            });
        }
    };
    f.Create("S").AddComponent<Spawner>([&](Spawner& s) { s.log = &log; });
    f.Step();
    EXPECT_EQ(log, (Log{"late:OnCreate", "late:OnEnable"}));
    f.Step();
    EXPECT_EQ(log, (Log{"late:OnCreate", "late:OnEnable", "late:Start", "late:Update"}));
}

TEST(Lifecycle, UpdatesFollowCreationOrderWhateverTheEnablingOrder) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    GameObject& first = f.Create("First");
    GameObject& second = f.Create("Second");
    Recorder& r1 = AddRecorder(first, log);
    AddRecorder(second, log);
    f.Step();
    // Going off and on again makes this recorder the last one enabled. If enabling order decided,
    // Second would update first.
    r1.SetEnabled(false);
    f.Step();
    r1.SetEnabled(true);
    log.clear();
    f.Step();
    EXPECT_EQ(log, (Log{"First:Update", "Second:Update"}));
}

TEST(Lifecycle, ComponentsWithoutPerFrameHooksAreNeverVisited) {
    Log log;
    EngineFixture f;
    for (int i = 0; i < 10; ++i)
        f.Create("q").AddComponent<Quiet>();
    AddRecorder(f.Create("r"), log);
    f.Step();
    // Eleven components exist but just the recorder has an update hook, so the count is 1 and not
    // 11.
    EXPECT_EQ(f.engine().updateCount(), 1u);
}

TEST(Lifecycle, DestructionHappensAtTheEndOfTheFrameAndEmptiesRefs) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    GameObject& parent = f.Create("P");
    GameObject& child = f.Create("C", &parent);
    AddRecorder(parent, log);
    AddRecorder(child, log);
    // The refs are tested after their targets are gone, where plain pointers would dangle; a ref
    // turns empty instead.
    Ref<GameObject> parent_ref = parent;
    Ref<Recorder> child_ref = child.GetComponent<Recorder>();
    f.Step();
    log.clear();

    struct Killer : Component {
        Ref<GameObject> target;
        void Update() override {
            if (!target) return;
            // Names only the parent; the child has to go along with it.
            engine().Destroy(*target);
            EXPECT_TRUE(target) << "still there until the end of the frame";
        }
    };
    // Created after P and C, so both still update in this frame before the killer asks for the
    // destruction.
    f.Create("K").AddComponent<Killer>([&](Killer& k) { k.target = parent_ref; });
    f.Step();
    EXPECT_FALSE(parent_ref);
    EXPECT_FALSE(child_ref);
    // The whole group is disabled before the first OnDestroy, parent before child in both rounds.
    EXPECT_EQ(log, (Log{"P:Update", "C:Update", "P:OnDisable", "C:OnDisable", "P:OnDestroy",
                        "C:OnDestroy"}));
    EXPECT_EQ(f.engine().Find("C", true), nullptr);
}

TEST(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    GameObject& o = f.Create("O");
    Recorder& r = AddRecorder(o, log);
    f.Step();
    log.clear();
    // Passing the component destroys just that, not its object. It stays attached until the frame
    // ends and even gets one more update.
    f.engine().Destroy(r);
    EXPECT_NE(o.GetComponent<Recorder>(), nullptr);
    f.Step();
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(log, (Log{"O:Update", "O:OnDisable", "O:OnDestroy"}));
    EXPECT_TRUE(o.activeInHierarchy());
}

TEST(Lifecycle, ObjectNeverShownGetsNoDestructionHook) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    GameObject& o = f.Create("O");
    // Hidden before the recorder is added, so OnCreate does not run. OnDestroy is its counterpart
    // and is therefore left out too.
    o.SetActive(false);
    AddRecorder(o, log);
    f.engine().Destroy(o);
    f.Step();
    EXPECT_TRUE(log.empty());
}

TEST(Lifecycle, ReparentingUnderAnInactiveObjectDisables) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    GameObject& hidden = f.Create("H");
    hidden.SetActive(false);
    GameObject& o = f.Create("O");
    AddRecorder(o, log);
    // Reparenting alone changes the effective state, and the hooks run within the call. No frame
    // is stepped here, so neither Start nor Update appears.
    o.transform().SetParent(&hidden.transform());
    EXPECT_FALSE(o.activeInHierarchy());
    o.transform().SetParent(nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_EQ(log, (Log{"O:OnCreate", "O:OnEnable", "O:OnDisable", "O:OnEnable"}));
}

TEST(FrameOrder, StartsFixedStepsUpdatesRoutinesScheduledCallsThenDestructions) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    struct Physics : PhysicsSystem {
        Log* log = nullptr;
        void Step(float) override { log->push_back("Physics"); }
    };
    auto physics = std::make_unique<Physics>();
    // Set before the move, which hands the system to the engine and leaves this pointer null.
    physics->log = &log;
    f.engine().SetPhysics(std::move(physics));
    struct Probe : Component {
        Log* log = nullptr;
        bool once = false;
        void Start() override { log->push_back("Start"); }
        void FixedUpdate() override { log->push_back("Fixed"); }
        void LateFixedUpdate() override { log->push_back("LateFixed"); }
        void Update() override {
            log->push_back("Update");
            if (once) return;
            once = true;
            // A delay of 0 still means a later frame, not this one.
            Invoke([this] { log->push_back("Scheduled"); }, 0);
            StartRoutine(Body());
            // Asked for during Update but carried out at the end of the frame, after LateFixed and
            // Update have been logged.
            engine().Destroy(gameObject());
        }
        void OnDestroy() override { log->push_back("Destroy"); }
        Routine Body() {
            co_await NextFrame{};
            log->push_back("Routine");
        }
    };
    f.Create("P").AddComponent<Probe>([&](Probe& p) { p.log = &log; });
    // Frame 1: start, one fixed step (0.02 s of a 0.025 s frame) with the hooks on either side
    // of the physics world's, update, then destroyed at its end, so the routine and the
    // scheduled call never come due.
    f.Step(1, 0.025f);
    EXPECT_EQ(log, (Log{"Start", "Fixed", "Physics", "LateFixed", "Update", "Destroy"}));
}

TEST(FrameOrder, RoutinesBeforeScheduledCallsWithinAFrame) {
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
    struct Probe : Component {
        Log* log = nullptr;
        void Start() override {
            // Scheduled before the routine is started, so Routine coming out first shows that the
            // frame's phases decide, not the order of asking.
            Invoke([this] { log->push_back("Scheduled"); }, 0);
            StartRoutine(Body());
        }
        Routine Body() {
            co_await NextFrame{};
            log->push_back("Routine");
        }
    };
    f.Create("P").AddComponent<Probe>([&](Probe& p) { p.log = &log; });
    f.Step();
    EXPECT_TRUE(log.empty()) << "both wait at least until the next frame";
    f.Step();
    EXPECT_EQ(log, (Log{"Routine", "Scheduled"}));
}

}  // namespace
}  // namespace stunt::platform
