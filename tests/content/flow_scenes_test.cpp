/*
 * Plays the way from the boot scene through the loading scene to the main menu, with a double in
 * place of the ads service. Each test builds a Flow, which loads the boot scene, then presses a
 * consent button and steps the engine until the scene changes. The checks cover the ads start-up,
 * the timing and the objects that outlive the boot scene.
 */
#include "content/flow_scenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/plugins_initialization.h"
#include "audio/sound_manager.h"
#include "content/build_list.h"
#include "core/data_storage.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "support/ads_double.h"
#include "support/build_order.h"
#include "support/engine_fixture.h"

namespace stunt::content {
namespace {

using Op = testing::AdsDouble::Op;

// From the first start to the main menu through the authored boot and loading scenes.
struct Flow {
    Flow() {
        f.engine().SetBuildList(
            testing::BuildOrder({{game::SceneOrder::kBoot, FlowScenes::BuildBoot},
                                 {game::SceneOrder::kLoading, FlowScenes::BuildLoading}}));
        f.engine().LoadSceneImmediately(game::SceneOrder::kBoot);
        f.Step();
    }
    platform::Button& button(const char* name) {
        return *f.engine().Find(name)->GetComponent<platform::Button>();
    }
    const std::string& scene() { return f.engine().activeScene().name(); }

    testing::EngineFixture f;
    // Installed before the constructor body loads the boot scene, so that scene already meets the
    // double.
    testing::AdsDouble& ads = f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
};

TEST(FlowScenes, AgreeingLeadsThroughTheLoadingScreenToTheMainMenu) {
    Flow flow;
    EXPECT_EQ(flow.ads.InitializedSubscribers(), 1u);
    EXPECT_TRUE(flow.button("PrivacyPolicy").Press());
    EXPECT_EQ(flow.f.opened().opened().size(), 1u);
    EXPECT_TRUE(flow.button("Agree").Press());
    EXPECT_EQ(flow.ads.Count(Op::Initialize), 1);
    // The test raises the event by hand, and the flag below has to follow from it.
    flow.ads.RaiseInitialized();
    EXPECT_TRUE(game::PluginsInitialization::isPluginInitialized);

    // Just short of five seconds the boot scene must still be showing. The loop then allows up to
    // 30 more frames, so the test does not depend on the exact frame of the change.
    flow.f.StepSeconds(4.9f);
    EXPECT_EQ(flow.scene(), "Boot");
    for (int i = 0; i < 30 && flow.scene() == "Boot"; ++i)
        flow.f.Step();
    ASSERT_EQ(flow.scene(), "Loading");
    EXPECT_EQ(flow.f.engine().Find("FillBar")->GetComponent<platform::Image>()->fillAmount, 0.0f);
    flow.f.Step(5);
    EXPECT_EQ(flow.scene(), "MainMenu");
}

TEST(FlowScenes, TheStoreObjectAndSoundManagerLiveFromTheBootSceneOn) {
    Flow flow;
    // The boot scene is already loaded, so the new list affects the scenes after it: the main menu
    // now comes from the game's own list and brings its own store and sound objects.
    flow.f.engine().SetBuildList(content::GameBuildList());
    // References are held across the scene changes so that the checks further down can tell
    // whether these same objects still live.
    platform::Ref<game::DataStorage> store(*flow.f.engine().FindObjectOfType<game::DataStorage>());
    platform::Ref<game::SoundManager> sound(
        *flow.f.engine().FindObjectOfType<game::SoundManager>());
    // Objects in the persistent scene are not removed with the scene that created them.
    EXPECT_EQ(&store->gameObject().scene(), &flow.f.engine().persistentScene());
    EXPECT_EQ(&sound->gameObject().scene(), &flow.f.engine().persistentScene());
    EXPECT_TRUE(flow.button("Agree").Press());
    // The initialized event is not raised in this test, so the boot scene has to move on without
    // it.
    for (int i = 0; i < 400 && flow.scene() == "Boot"; ++i)
        flow.f.Step();
    ASSERT_EQ(flow.scene(), "Loading");
    EXPECT_TRUE(store && sound);
    for (int i = 0; i < 30 && flow.scene() == "Loading"; ++i)
        flow.f.Step();
    ASSERT_EQ(flow.scene(), "MainMenu");
    flow.f.Step();
    // The main menu's own copies removed themselves.
    EXPECT_EQ(flow.f.engine().FindObjectsOfType<game::DataStorage>(true).size(), 1u);
    EXPECT_EQ(flow.f.engine().FindObjectsOfType<game::SoundManager>(true).size(), 1u);
    // The instance must still be the one from the boot scene; the count alone would not show which
    // copy survived.
    EXPECT_EQ(game::SoundManager::Instance(), sound.get());
    EXPECT_TRUE(store);
}

TEST(FlowScenes, DecliningAlsoMovesOn) {
    Flow flow;
    EXPECT_TRUE(flow.button("Decline").Press());
    EXPECT_EQ(flow.ads.Count(Op::Initialize), 1);
    // Declining starts the ads service just as agreeing does, but the request carries no consent.
    EXPECT_FALSE(flow.ads.Requests().back().consent);
    // Passes the five-second wait in one go; the five frames after it take the loading scene to
    // its end.
    flow.f.StepSeconds(5.1f);
    flow.f.Step(5);
    EXPECT_EQ(flow.scene(), "MainMenu");
}

}  // namespace
}  // namespace stunt::content
