/*
 * Checks the fixed positions of the scenes and two ways of moving between them: a background load
 * that fills a bar, and a delayed load of the loading screen. Each fixture gives the engine a
 * build callback for the loading scene, then the tests advance the engine in steps and compare
 * what was recorded along the way. The recordings sit in a vector owned by the fixture, so they
 * can still be checked once the scene that produced them has been replaced.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menus/load_scene.h"
#include "menus/loading_scene.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "support/build_order.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::Scene;

TEST(SceneOrder, ScenesLoadedByNameStandWhereTheRelativeMovesExpectThem) {
    const auto& names = SceneOrder::Names();
    EXPECT_EQ(names[SceneOrder::kMainMenu], "MainMenu");
    EXPECT_EQ(names[SceneOrder::kModeSelection], "ModeSelection");
    EXPECT_EQ(names[SceneOrder::kEnvSelection], "EnvSelection");
    EXPECT_EQ(names[SceneOrder::kSelection], "Selection");
    EXPECT_EQ(names[SceneOrder::kGamePlay], "GamePlay");
    // Loading by name must find exactly one scene.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(SceneOrder::kVehicleSelection + 2, SceneOrder::kGamePlay) << "mode 1 skips one";
}

// Writes the loading bar's fill once per frame, before the loading routine of that frame runs.
class FillProbe : public platform::Component {
  public:
    platform::Ref<platform::Image> bar;
    // Update dereferences this, so it has to be set while the component is being added, before the
    // first frame.
    std::vector<float>* out = nullptr;
    void Update() override { out->push_back(bar->fillAmount); }
};

struct LoadingFixture {
    explicit LoadingFixture(int load_frames) {
        f.engine().SetBuildList(
            testing::BuildOrder({{SceneOrder::kLoading, [this](Scene& s) { BuildLoading(s); }}}));
        f.engine().SetBackgroundLoadFrames(load_frames);
        // Needs the build list set first, since this load is what runs BuildLoading.
        f.engine().LoadSceneImmediately(SceneOrder::kLoading);
    }
    void BuildLoading(Scene& s) {
        auto& bar = s.CreateObject("FillBar").AddComponent<platform::Image>([](auto& image) {
            image.filled = true;
            image.fillAmount = 0;
        });
        s.CreateObject("Loader").AddComponent<LoadingScene>([&](auto& l) { l.FillBar = bar; });
        s.CreateObject("Probe").AddComponent<FillProbe>([&](auto& p) {
            p.bar = bar;
            p.out = &fills;
        });
    }
    const std::string& scene() { return f.engine().activeScene().name(); }
    // Frames until the main menu is there.
    int StepUntilMainMenu() {
        int frames = 0;
        // The cap keeps a load that never finishes from hanging the test: 100 comes back and the
        // caller's equality check fails.
        while (scene() != "MainMenu" && frames < 100) {
            f.Step();
            ++frames;
        }
        return frames;
    }

    // Declared before f so that it is destroyed after the engine, whose probe points here.
    std::vector<float> fills;
    testing::EngineFixture f;
};

TEST(LoadingScene, FillsTheBarWithTheProgressUntilTheNextSceneReplacesIt) {
    LoadingFixture l(5);
    EXPECT_EQ(l.StepUntilMainMenu(), 5);
    // One reading for each of the five steps, so fills[0] to fills[4] exist for the checks below.
    ASSERT_EQ(l.fills.size(), 5u);
    // The probe reads before the frame's routine: frame n shows the progress of frame n - 2.
    EXPECT_EQ(l.fills[0], 0.0f) << "set at once from the load's starting progress";
    EXPECT_EQ(l.fills[1], 0.0f);
    for (std::size_t i = 2; i < l.fills.size(); ++i)
        EXPECT_GT(l.fills[i], l.fills[i - 1]) << "frame " << i;
    EXPECT_LE(l.fills.back(), 1.0f);
}

TEST(LoadingScene, ALoadDoneWithinTheFirstFrameLeavesTheBarStill) {
    LoadingFixture l(1);
    EXPECT_EQ(l.StepUntilMainMenu(), 1);
    EXPECT_EQ(l.fills, std::vector<float>{0.0f});
}

TEST(LoadingScene, APausedGameDoesNotHoldTheLoad) {
    LoadingFixture l(3);
    // Frames still pass at scale 0 while game time stands still, so the load must take the same
    // three frames as at normal speed.
    l.f.engine().time().SetTimeScale(0);
    EXPECT_EQ(l.StepUntilMainMenu(), 3);
}

// The timed loader, kept across scene loads so that a second wait can still finish.
struct TimedLoaderFixture {
    TimedLoaderFixture() {
        // The callback adds no objects, so nothing leads on from the loading scene and it is still
        // the active one when the test ends.
        f.engine().SetBuildList(testing::BuildOrder({{SceneOrder::kLoading, [this](Scene&) {
                                                          loads.push_back(f.engine().time().time());
                                                      }}}));
        platform::GameObject& object = f.Create("Splash");
        loader = object.AddComponent<LoadScene>();
        f.engine().MarkPersistent(object);
    }
    std::vector<double> loads;  // game time of each build of the loading screen
    testing::EngineFixture f;
    platform::Ref<LoadScene> loader;
};

// Calls at 0 s and 2 s fall due at 5 s and 7 s. The steps stop at 4.9 s, 5.1 s and 7.2 s, so a
// second call that restarted the first wait would leave the list empty at 5.1 s.
TEST(LoadScene, EachCallLoadsTheLoadingScreenFiveSecondsAfterItself) {
    TimedLoaderFixture t;
    t.loader->LoadNextScene();
    t.f.StepSeconds(2);
    t.loader->LoadNextScene();
    t.f.StepSeconds(2.9f);
    EXPECT_TRUE(t.loads.empty());
    t.f.StepSeconds(0.2f);
    ASSERT_EQ(t.loads.size(), 1u);
    EXPECT_NEAR(t.loads[0], 5.0, 0.05);
    t.f.StepSeconds(2.1f);
    ASSERT_EQ(t.loads.size(), 2u);
    EXPECT_NEAR(t.loads[1], 7.0, 0.05);
    EXPECT_EQ(t.f.engine().activeScene().buildIndex(), SceneOrder::kLoading);
}

// Only scaled time counts: 1 s before the pause and 3.9 s after it make 4.9 s, just short of the
// wait, and the last 0.2 s crosses it.
TEST(LoadScene, APausedGameHoldsTheWait) {
    TimedLoaderFixture t;
    t.loader->LoadNextScene();
    t.f.StepSeconds(1);
    t.f.engine().time().SetTimeScale(0);
    t.f.StepSeconds(30);
    EXPECT_TRUE(t.loads.empty());
    t.f.engine().time().SetTimeScale(1);
    t.f.StepSeconds(3.9f);
    EXPECT_TRUE(t.loads.empty());
    t.f.StepSeconds(0.2f);
    EXPECT_EQ(t.loads.size(), 1u);
}

}  // namespace
}  // namespace stunt::game
