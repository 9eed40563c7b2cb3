/*
 * Plays the real main menu scene by touch: widgets are found by name, tapped at the centre of
 * their rectangles, and the outcome is read from the engine's objects, settings, preferences and
 * active scene. Taps pass through the same Collect and WidgetPointer path as a player's, so a
 * widget that is hidden or covered cannot be pressed by mistake.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "content/build_list.h"
#include "desktop/input_layer.h"
#include "desktop/widget_layer.h"
#include "desktop/widget_pointer.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::desktop {
namespace {

using platform::Button;
using platform::GameObject;

// The authored main menu under a finger: taps land where a player sees the widgets.
class WidgetMenuTest : public ::testing::Test, public testing::EngineFixture {
  protected:
    WidgetMenuTest() {
        // The ads service and the build list go in before the load, since the scene is picked by
        // its index in that list.
        engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
        engine().SetBuildList(content::GameBuildList());
        engine().LoadSceneImmediately(game::SceneOrder::kMainMenu);
        Step();
    }
    GameObject& Object(std::string_view name) {
        GameObject* o = engine().Find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    platform::Rect RectOf(std::string_view name) {
        return Object(name).GetComponent<platform::Widget>()->rect;
    }
    void Send(PointerEvent::Kind kind, float x, float y) {
        PointerEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        pointer.Handle(e);
    }
    // A tap at a point, then the frame that carries out what it asked for.
    void TapAt(float x, float y) {
        // Collected anew for each tap, because the tap before may have opened or closed a panel.
        pointer.SetWidgets(WidgetLayer::Collect(engine()));
        Send(PointerEvent::Kind::Down, x, y);
        Send(PointerEvent::Kind::Up, x, y);
        Step(2);
    }
    void Tap(std::string_view name) {
        const platform::Rect r = RectOf(name);
        TapAt(r.x, r.y);
    }
    bool Shown(std::string_view name) {
        // A missing object counts as not shown, and so does one whose parent panel is inactive,
        // even if it is active itself.
        GameObject* o = engine().Find(name, true);
        return o && o->activeInHierarchy();
    }

    WidgetPointer pointer;
};

TEST_F(WidgetMenuTest, TheSettingsPanelOpensPicksASchemeMovesAVolumeAndCloses) {
    Tap("SettingsButton");
    ASSERT_TRUE(Shown("SettingsPanal"));
    EXPECT_FALSE(Shown("MainMenuPanal"));

    Tap("VehicleInput 2");
    EXPECT_EQ(platform::VehicleControllerSettings::Of(engine()).mobileInputScheme,
              platform::MobileInputScheme::Gyro);
    const auto* tilt = Object("VehicleInput 2").GetComponent<Button>();
    EXPECT_FALSE(tilt->interactable);  // drawn greyed
    EXPECT_EQ(WidgetLayer::OwningButton(*Object("VehicleInput 2")
                                             .transform()
                                             .Find("Label")
                                             ->gameObject()
                                             .GetComponent<platform::Text>()),
              tilt);

    const platform::Rect music = RectOf("MusicVolume");
    pointer.SetWidgets(WidgetLayer::Collect(engine()));
    // Pressed at the left end and dragged to a quarter of the width right of the centre: 0.5 +
    // 0.25 is the 0.75 expected below. The widgets are collected by hand because Send does not do
    // it.
    Send(PointerEvent::Kind::Down, music.x - music.width / 2, music.y);
    Send(PointerEvent::Kind::Move, music.x + music.width / 4, music.y);
    Send(PointerEvent::Kind::Up, music.x + music.width / 4, music.y);
    Step();
    // The fallback of -1 lies far from any volume here, so a preference that was never written
    // fails the check.
    EXPECT_NEAR(engine().preferences().GetFloat("Music", -1), 0.75f, 1e-4);

    // Escape goes back through the panel's close button.
    InputLayer::GoBack(engine());
    Step(2);
    EXPECT_FALSE(Shown("SettingsPanal"));
    EXPECT_TRUE(Shown("MainMenuPanal"));
}

TEST_F(WidgetMenuTest, TheExitQuestionTakesThePlaceOfTheMenuUntilAnswered) {
    Tap("ExitButton");
    ASSERT_TRUE(Shown("ExitPanal"));
    // The rectangle can still be read while the button is hidden, which lets the test tap where it
    // used to be.
    const platform::Rect play = RectOf("PlayButton");
    TapAt(play.x, play.y);  // hidden with its panel: the tap lands on the question
    EXPECT_EQ(engine().activeScene().buildIndex(), game::SceneOrder::kMainMenu);
    InputLayer::GoBack(engine());  // "No"
    Step(2);
    EXPECT_FALSE(Shown("ExitPanal"));
    Tap("PlayButton");
    EXPECT_EQ(engine().activeScene().buildIndex(), game::SceneOrder::kModeSelection);
}

}  // namespace
}  // namespace stunt::desktop
