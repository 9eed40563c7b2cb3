/*
 * Checks how scenes replace one another, which objects and components survive that, and how they
 * are found by name, tag, type and list. The Scenes fixture sets a two-entry build list whose
 * callbacks fill a scene when it loads; several tests swap in a list of their own.
 * LoadSceneImmediately acts inside the call, while LoadScene and Destroy are requests carried out
 * at the end of a frame, so the tests step the engine before they look at the result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/engine_fixture.h"

namespace stunt::platform {
namespace {

using testing::EngineFixture;
using testing::Recorder;
using Log = std::vector<std::string>;

// Loads scene 1 in the background, noting the progress it sees each frame. What it notes lives
// outside it, since the load replaces the scene the loader is in.
struct Loader : Component {
    std::shared_ptr<SceneLoad>* load = nullptr;
    std::vector<float>* seen = nullptr;
    void Start() override { StartRoutine(Run()); }
    Routine Run() {
        *load = engine().LoadSceneAsync(1);
        // In these tests the loop is cut off rather than finished: once the new scene is in, the
        // loader's object is gone, and its routine with it.
        while (!(*load)->isDone) {
            seen->push_back((*load)->progress);
            co_await NextFrame{};
        }
    }
};

class Scenes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The position in this list is the build index: Boot is 0 and Menu is 1.
        f.engine().SetBuildList({
            {"Boot", [this](Scene& s) { AddRecorderObject(s, "BootThing"); }},
            {"Menu", [this](Scene& s) { AddRecorderObject(s, "MenuThing"); }},
        });
    }
    void AddRecorderObject(Scene& s, const std::string& name) {
        s.CreateObject(name).AddComponent<Recorder>([this](Recorder& r) { r.out = &log; });
    }
    Log log;  // outlives the engine, whose shutdown still runs hooks
    EngineFixture f;
};

TEST_F(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    f.engine().LoadSceneImmediately(0);
    EXPECT_EQ(f.engine().activeScene().name(), "Boot");
    EXPECT_EQ(log, (Log{"BootThing:OnCreate", "BootThing:OnEnable"}));
    GameObject& keeper = f.Create("Keeper");
    keeper.AddComponent<Recorder>([this](Recorder& r) { r.out = &log; });
    f.engine().MarkPersistent(keeper);
    f.Step();
    // Clearing after a full frame leaves in the log only what the loading frame itself adds.
    log.clear();

    f.engine().LoadScene("Menu");
    EXPECT_EQ(f.engine().activeScene().name(), "Boot") << "nothing changes before the frame ends";
    f.Step();
    EXPECT_EQ(f.engine().activeScene().name(), "Menu");
    EXPECT_EQ(f.engine().activeScene().buildIndex(), 1);
    // The old scene finishes its updates, is torn down, and only then is the new one built.
    // MenuThing therefore has no Update yet, and Keeper, being persistent, gets neither OnDisable
    // nor OnDestroy.
    EXPECT_EQ(log, (Log{"BootThing:Update", "Keeper:Update", "BootThing:OnDisable",
                        "BootThing:OnDestroy", "MenuThing:OnCreate", "MenuThing:OnEnable"}));
    EXPECT_NE(f.engine().Find("Keeper"), nullptr);
    EXPECT_EQ(f.engine().Find("BootThing", true), nullptr);
}

TEST_F(Scenes, UnknownNamesAndIndicesChangeNothing) {
    f.engine().LoadSceneImmediately(0);
    f.engine().LoadScene("Nowhere");
    f.engine().LoadScene(7);
    // The step matters: even a valid request would change nothing before the end of a frame.
    f.Step();
    EXPECT_EQ(f.engine().activeScene().name(), "Boot");
    EXPECT_TRUE(f.engine().log().Contains("Scene 'Nowhere' is not in the build list"));
}

TEST_F(Scenes, BackgroundLoadReportsProgressThenActivates) {
    f.engine().SetBackgroundLoadFrames(4);
    f.engine().LoadSceneImmediately(0);
    std::shared_ptr<SceneLoad> load;
    std::vector<float> seen;
    f.engine().activeScene().CreateObject("L").AddComponent<Loader>([&](Loader& l) {
        l.load = &load;
        l.seen = &seen;
    });
    f.Step(3);
    EXPECT_FALSE(load->isDone);
    EXPECT_GT(load->progress, 0.0f);
    EXPECT_LT(load->progress, 1.0f);
    f.Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    // The load is requested in frame 1 and progress is noted once in each of frames 1 to 4. The
    // scene switches at the end of frame 4, so there is no fifth note.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(f.engine().activeScene().name(), "Menu");
}

TEST_F(Scenes, LoadDoneWithinTheFirstFrameShowsNoProgress) {
    f.engine().SetBackgroundLoadFrames(1);
    f.engine().LoadSceneImmediately(0);
    std::shared_ptr<SceneLoad> load;
    std::vector<float> seen;
    f.engine().activeScene().CreateObject("L").AddComponent<Loader>([&](Loader& l) {
        l.load = &load;
        l.seen = &seen;
    });
    f.Step();
    // The single note is taken right after the request, and the scene switches at the end of that
    // same frame.
    EXPECT_EQ(seen, (std::vector<float>{0.0f}));
    EXPECT_TRUE(load->isDone);
}

struct Single : Component {
    static inline Ref<Single> instance;
    void OnCreate() override {
        if (instance && instance.get() != this) {
            engine().Destroy(gameObject());
            // Returning here keeps the surplus copy from taking over instance and from being
            // marked persistent during the time its object still lives.
            return;
        }
        instance = this;
        engine().MarkPersistent(gameObject());
    }
};

TEST_F(Scenes, SecondCopyOfAPersistentSingletonIsRemovedAtTheEndOfItsFrame) {
    // The static outlives one test's engine, so it is cleared before use and again at the end,
    // lest a later check meet a reference from an engine that is gone.
    Single::instance.reset();
    f.engine().SetBuildList({{"A", [](Scene& s) { s.CreateObject("S").AddComponent<Single>(); }},
                             {"B", [](Scene& s) { s.CreateObject("S").AddComponent<Single>(); }}});
    f.engine().LoadSceneImmediately(0);
    Single* first = Single::instance.get();
    ASSERT_NE(first, nullptr);
    f.engine().LoadScene(1);
    // B's copy is created by the load at the end of this step and asks for its own destruction in
    // OnCreate. That is carried out at the end of the next step, hence two objects, then one.
    f.Step();
    EXPECT_EQ(Single::instance.get(), first);
    EXPECT_EQ(f.engine().FindObjectsOfType<Single>(true).size(), 2u) << "the copy lives one frame";
    f.Step();
    EXPECT_EQ(f.engine().FindObjectsOfType<Single>(true).size(), 1u);
    Single::instance.reset();
}

// Listed kinds are found without walking the scenes: hidden ones too, in creation order, a
// persistent one across a scene load, and none once destroyed or gone with its scene.
struct Listed : Component {
    using ListedAs = Listed;
};

TEST_F(Scenes, ListedComponentsFollowCreationDestructionAndSceneLoads) {
    f.engine().SetBuildList({{"A", [](Scene& s) { s.CreateObject("InA").AddComponent<Listed>(); }},
                             {"B", [](Scene&) {}}});
    f.engine().LoadSceneImmediately(0);
    GameObject& hidden = f.Create("Hidden");
    // The object is hidden before the component is added, so being listed cannot depend on ever
    // having been enabled.
    hidden.SetActive(false);
    hidden.AddComponent<Listed>();
    GameObject& kept = f.Create("Kept");
    kept.AddComponent<Listed>();
    f.engine().MarkPersistent(kept);
    GameObject& doomed = f.Create("Doomed");
    doomed.AddComponent<Listed>();
    auto names = [this] {
        std::vector<std::string> seen;
        f.engine().ForEachListed<Listed>([&](Listed& c) { seen.push_back(c.name()); });
        return seen;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"InA", "Hidden", "Kept", "Doomed"}));
    f.engine().Destroy(doomed);
    f.Step();
    EXPECT_EQ(names(), (std::vector<std::string>{"InA", "Hidden", "Kept"}));
    f.engine().LoadScene(1);
    f.Step();
    // InA and Hidden go with scene A. Kept stays, although it was marked persistent only after its
    // component had been added.
    EXPECT_EQ(names(), (std::vector<std::string>{"Kept"}));
}

// A program that never reads a list (the bot, the automation) must not keep every destroyed
// component of a listed kind for the whole session: scene changes drop them.
TEST_F(Scenes, ListsNobodyReadsStaySmallAcrossSceneLoads) {
    f.engine().SetBuildList({{"Many", [](Scene& s) {
                                  for (int i = 0; i < 50; ++i)
                                      s.CreateObject("Item").AddComponent<Listed>();
                              }}});
    for (int load = 0; load < 20; ++load) {
        f.engine().LoadSceneImmediately(0);
        f.Step();
    }
    // 20 loads of 50 make 1000 components, so 50 entries means the 19 earlier batches were
    // dropped, without a ForEachListed call to prompt it.
    EXPECT_EQ(f.engine().ListedEntries<Listed>(), 50u);
}

// Nor within one long scene, where effects come and go every frame: whole objects, children of
// a kept object and lone components destroyed all drop out by the end of their frame.
TEST_F(Scenes, ListsNobodyReadsStaySmallWhileObjectsComeAndGo) {
    f.engine().LoadSceneImmediately(0);
    GameObject& holder = f.Create("Holder");
    for (int frame = 0; frame < 200; ++frame) {
        GameObject& effect = f.Create("Effect");
        effect.AddComponent<Listed>();
        f.engine().Destroy(effect);
        GameObject& spark = holder.CreateChild("Spark");
        spark.AddComponent<Listed>();
        f.engine().Destroy(spark);
        // Only the component is destroyed here; Holder must live on, since the next pass adds to
        // it again.
        f.engine().Destroy(holder.AddComponent<Listed>());
        f.Step();
        ASSERT_EQ(f.engine().ListedEntries<Listed>(), 0u) << "frame " << frame;
    }
}

TEST(Lookups, ByNameTagTypeInChildrenAndParents) {
    EngineFixture f;
    struct Marker : Component {};
    GameObject& root = f.Create("Root");
    GameObject& mid = f.Create("Mid", &root);
    GameObject& leaf = f.Create("Leaf", &mid);
    leaf.SetTag("Player");
    leaf.AddComponent<Marker>();
    // Hiding Mid hides Leaf too, though Leaf itself was not switched off; lookups without the true
    // flag then pass it over.
    mid.SetActive(false);

    EXPECT_EQ(f.engine().Find("Leaf"), nullptr);
    EXPECT_EQ(f.engine().Find("Leaf", true), &leaf);
    EXPECT_EQ(f.engine().FindWithTag("Player"), nullptr);
    EXPECT_EQ(f.engine().FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(f.engine().FindObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Marker>(true), nullptr);
    mid.SetActive(true);
    EXPECT_EQ(f.engine().FindWithTag("Player"), &leaf);
    // The search upward begins at the object itself, which is where the Marker sits.
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), leaf.GetComponent<Marker>());
    EXPECT_EQ(root.transform().Find("Mid/Leaf"), &leaf.transform());
    EXPECT_EQ(root.transform().Find("Leaf"), nullptr) << "Find looks at direct children";
}

}  // namespace
}  // namespace stunt::platform
