// Tearing a scene down: the hooks of its objects still run, but what they ask of the hierarchy
// waits until the scene is gone, and is then carried out on what survived.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "support/physics_test_scene.h"

namespace stunt::platform {
namespace {

using testing::Recorder;
using Log = std::vector<std::string>;

// What a game callback might ask while its scene dies: move an object of the dying scene out
// of the subtree being destroyed, show a hidden one, pull a persistent object under a dying one,
// destroy a persistent one, and create objects in the dying and in the persistent scene.
struct Meddling {
    Ref<GameObject> rider;
    Ref<GameObject> hidden;
    Ref<GameObject> keeper;
    Ref<GameObject> doomed;
    Log* log = nullptr;
    int calls = 0;

    void Do(Engine& engine, GameObject& self, const std::string& hook) {
        ++calls;
        log->push_back("meddle:" + hook);
        if (rider) rider->transform().SetParent(nullptr);
        if (hidden) hidden->SetActive(true);
        if (keeper) keeper->transform().SetParent(&self.transform());
        if (doomed) engine.Destroy(*doomed);
        Spawn(engine.activeScene(), "spawned");
        Spawn(engine.persistentScene(), "survivor");
    }
    void Spawn(Scene& scene, const std::string& label) {
        scene.CreateObject(label).AddComponent<Recorder>([&](Recorder& r) {
            r.out = log;
            r.label = label;
        });
    }
};

struct Meddler : Component {
    Meddling* m = nullptr;
    void OnDisable() override { m->Do(engine(), gameObject(), "OnDisable"); }
    void OnDestroy() override { m->Do(engine(), gameObject(), "OnDestroy"); }
    void OnTriggerExit(Collider& other) override {
        if (other.tag() == "Player") m->Do(engine(), gameObject(), "OnTriggerExit");
    }
};

bool Logged(const Log& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

bool AnyFrom(const Log& log, const std::string& label) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.rfind(label + ":", 0) == 0; });
}

// A level whose ramp (a trigger volume with the meddler) carries a rider body as its child, as a
// moving ramp carries the vehicle, next to a hidden object; a menu scene to load after it.
class TeardownScene {
  public:
    TeardownScene() {
        m.log = &log;
        Engine& e = engine();
        e.SetBuildList(
            {{"Level", [this](Scene& scene) { BuildLevel(scene); }},
             {"Menu", [this](Scene& scene) {
                  scene.CreateObject("MenuThing").AddComponent<Recorder>([this](Recorder& r) {
                      r.out = &log;
                  });
              }}});
        e.LoadSceneImmediately(0);
        m.keeper = Persistent("Keeper");
        m.doomed = Persistent("Doomed");
        s->Steps(3);  // the rider overlaps the ramp
        log.clear();
    }
    Engine& engine() { return s->f.engine(); }

    Log log;  // outlives the engine, whose shutdown still runs hooks
    Meddling m;
    std::unique_ptr<testing::PhysicsScene> s = std::make_unique<testing::PhysicsScene>();

  private:
    void BuildLevel(Scene& scene) {
        GameObject& ramp = scene.CreateObject("Ramp");
        ramp.AddComponent<BoxCollider>([](BoxCollider& b) {
            b.size = {10, 10, 10};
            b.isTrigger = true;
        });
        ramp.AddComponent<Meddler>([this](Meddler& c) { c.m = &m; });
        GameObject& rider = ramp.CreateChild("Rider");
        rider.SetTag("Player");
        rider.AddComponent<SphereCollider>();
        rider.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetKinematic(true); });
        rider.AddComponent<Recorder>([this](Recorder& r) { r.out = &log; });
        m.rider = rider;
        GameObject& hidden = scene.CreateObject("Hidden");
        hidden.SetActive(false);
        hidden.AddComponent<Recorder>([this](Recorder& r) {
            r.out = &log;
            r.label = "hidden";
        });
        m.hidden = hidden;
    }
    Ref<GameObject> Persistent(const std::string& name) {
        GameObject& o = s->f.Create(name);
        o.AddComponent<Recorder>([this](Recorder& r) { r.out = &log; });
        engine().MarkPersistent(o);
        return o;
    }
};

TEST(Teardown, ALoadRunsTheDyingHooksButTheirRequestsWaitUntilTheSceneIsGone) {
    TeardownScene t;
    t.engine().LoadScene("Menu");
    t.s->f.Step();

    EXPECT_TRUE(Logged(t.log, "meddle:OnTriggerExit")) << "the rider left the ramp's volume";
    EXPECT_TRUE(Logged(t.log, "meddle:OnDisable"));
    EXPECT_TRUE(Logged(t.log, "meddle:OnDestroy"));
    EXPECT_FALSE(t.m.rider) << "the rider went with its scene instead of escaping to the root";
    EXPECT_FALSE(AnyFrom(t.log, "hidden")) << "a dying object is never shown";
    EXPECT_FALSE(AnyFrom(t.log, "spawned")) << "objects made in the dying scene run no hooks";
    EXPECT_EQ(t.engine().Find("spawned", true), nullptr);

    ASSERT_TRUE(t.m.keeper) << "a persistent object is not pulled into the dying scene";
    EXPECT_EQ(&t.m.keeper->scene(), &t.engine().persistentScene());
    EXPECT_EQ(t.m.keeper->parent(), nullptr);
    EXPECT_FALSE(t.m.doomed) << "a destruction asked meanwhile is carried out in that frame";

    // Survivors are created after every dying hook, before the next scene is built.
    auto first_survivor = std::find(t.log.begin(), t.log.end(), "survivor:OnCreate");
    auto last_meddle = std::find(t.log.rbegin(), t.log.rend(), "meddle:OnDestroy").base();
    auto menu = std::find(t.log.begin(), t.log.end(), "MenuThing:OnCreate");
    ASSERT_NE(first_survivor, t.log.end());
    EXPECT_LT(last_meddle - t.log.begin(), first_survivor - t.log.begin());
    EXPECT_LT(first_survivor - t.log.begin(), menu - t.log.begin());
    EXPECT_EQ(t.engine().persistentScene().roots().size(), 1u + t.m.calls) << "keeper, survivors";
    t.s->f.Step(2);  // the survivors live on
}

TEST(Teardown, DestroyingTheRampMidGameTakesItsRiderAndCarriesOutTheRestAfterwards) {
    TeardownScene t;
    t.engine().Destroy(*t.engine().Find("Ramp"));
    t.s->f.Step();

    EXPECT_TRUE(Logged(t.log, "meddle:OnTriggerExit"));
    EXPECT_FALSE(t.m.rider) << "a child goes with the object destroyed";
    ASSERT_TRUE(t.m.keeper);
    EXPECT_EQ(t.m.keeper->parent(), nullptr);
    EXPECT_FALSE(t.m.doomed);
    // The scene lives on: what was asked about its survivors is carried out.
    ASSERT_TRUE(t.m.hidden);
    EXPECT_TRUE(t.m.hidden->activeInHierarchy());
    EXPECT_TRUE(Logged(t.log, "hidden:OnCreate"));
    EXPECT_TRUE(Logged(t.log, "spawned:OnCreate"));
    EXPECT_TRUE(Logged(t.log, "survivor:OnCreate"));
}

TEST(Teardown, ShutdownRunsTheDyingHooksOfBothScenesAndTheirRequestsChangeNothing) {
    TeardownScene t;
    // The persistent keeper meddles too, while its own scene dies after the active one.
    t.m.keeper->AddComponent<Meddler>([&](Meddler& c) { c.m = &t.m; });
    t.s.reset();

    EXPECT_TRUE(Logged(t.log, "meddle:OnTriggerExit"));
    EXPECT_TRUE(Logged(t.log, "Keeper:OnDestroy"));
    EXPECT_FALSE(AnyFrom(t.log, "hidden"));
    EXPECT_FALSE(AnyFrom(t.log, "spawned"));
    EXPECT_FALSE(AnyFrom(t.log, "survivor")) << "nothing asked at shutdown is carried out";
    EXPECT_FALSE(t.m.rider);
    EXPECT_FALSE(t.m.keeper);
    EXPECT_FALSE(t.m.doomed);
}

}  // namespace
}  // namespace stunt::platform
