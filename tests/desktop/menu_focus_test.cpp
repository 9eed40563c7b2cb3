#include <gtest/gtest.h>

#include <string>

#include "desktop/menu_focus.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "support/engine_fixture.h"

namespace stunt::desktop {
namespace {

using Direction = MenuFocus::Direction;

// A small screen: a row of three buttons (the middle one greyed), a slider under them, and a
// dialog that can be shown over the right-hand button.
class MenuFocusTest : public ::testing::Test, public testing::EngineFixture {
  protected:
    MenuFocusTest() {
        left = &MakeButton("Left", {400, 300, 200, 100});
        middle = &MakeButton("Middle", {960, 300, 200, 100});
        right = &MakeButton("Right", {1500, 300, 200, 100});
        middle->interactable = false;
        slider = &Create("Volume").AddComponent<platform::Slider>([](platform::Slider& s) {
            s.rect = {960, 700, 600, 60};
        });
        dialog = &Create("Dialog");
        dialog->AddComponent<platform::Image>([](platform::Image& i) {
            i.rect = {1500, 300, 500, 400};
        });
        dialog->SetActive(false);
        Step();
    }
    platform::Button& MakeButton(const std::string& name, platform::Rect rect) {
        auto& b = Create(name).AddComponent<platform::Button>(
            [&](platform::Button& button) { button.rect = rect; });
        b.onClick.AddListener([this, name] { pressed += name; });
        return b;
    }
    std::string Focused() {
        platform::Widget* w = focus.Focused(engine());
        return w ? w->gameObject().name() : "";
    }

    MenuFocus focus;
    platform::Button* left = nullptr;
    platform::Button* middle = nullptr;
    platform::Button* right = nullptr;
    platform::Slider* slider = nullptr;
    platform::GameObject* dialog = nullptr;
    std::string pressed;
};

TEST_F(MenuFocusTest, ArrowsSkipWhatCannotBeTappedAndEnterPresses) {
    focus.Move(engine(), Direction::Down);  // the first key shows the focus, top left
    EXPECT_EQ(Focused(), "Left");
    focus.Move(engine(), Direction::Right);  // over the greyed button
    EXPECT_EQ(Focused(), "Right");
    focus.Move(engine(), Direction::Right);  // nothing further: it stays
    EXPECT_EQ(Focused(), "Right");
    focus.Activate(engine());
    EXPECT_EQ(pressed, "Right");

    dialog->SetActive(true);  // now under the dialog: the focus starts afresh
    EXPECT_EQ(Focused(), "");
    focus.Refocus(engine());
    EXPECT_EQ(Focused(), "Left");
    focus.Activate(engine());
    EXPECT_EQ(pressed, "RightLeft");
}

TEST_F(MenuFocusTest, LeftAndRightMoveAFocusedSliderWithinItsRange) {
    focus.Set(slider);
    focus.Move(engine(), Direction::Right);
    EXPECT_FLOAT_EQ(slider->value(), 0.1f);
    for (int i = 0; i < 3; ++i)
        focus.Move(engine(), Direction::Left);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(Focused(), "Volume");
    focus.Move(engine(), Direction::Up);  // up and down leave it
    EXPECT_EQ(Focused(), "Right");        // the nearest that takes a tap, not the greyed one
}

}  // namespace
}  // namespace stunt::desktop
