/*
 * Checks a hint board, which shows the one hint an index selects, and a paged help panel, which
 * turns round its pages in both directions. Each fixture builds its component on its own engine
 * and fills its object list in the AddComponent callback; the tests call its methods and compare
 * the visible objects as a string of ones and zeros. The board is also stepped, because its stage
 * can take a hint down on the next frame, while the panel's result is read straight after the
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/help_panel.h"
#include "support/engine_fixture.h"
#include "track/help_things.h"

namespace stunt::testing {
namespace {

using game::HelpPanel;
using game::HelpThings;
using game::Stage;
using platform::GameObject;

// Which of the objects are shown, as "0100".
std::string Shown(const std::vector<platform::Ref<GameObject>>& objects) {
    std::string s;
    for (const auto& o : objects)
        s += o->activeSelf() ? '1' : '0';
    return s;
}

class Hints : public ::testing::Test {
  protected:
    // Has to stay above board: members are initialised in this order, and MakeBoard creates its
    // objects through it.
    EngineFixture f;
    HelpThings& board = MakeBoard();

    HelpThings& MakeBoard() {
        GameObject& o = f.Create("HelpThings");
        return o.AddComponent<HelpThings>([&](HelpThings& h) {
            h.HelpStage = Stage::SpeedUp;
            for (int i = 0; i < 4; ++i)
                h.HelpObj.emplace_back(&f.Create("Hint " + std::to_string(i)));
        });
    }
};

TEST_F(Hints, ShowOneHintByIndexAndHideTheOthers) {
    struct Case {
        int action;
        const char* shown;
    };
    // The calls build on each other: 7 and -1 each follow a valid index, so they must take down
    // the hint that was up, and 4 is the first index past the end.
    for (const Case& c : {Case{1, "0100"}, Case{3, "0001"}, Case{0, "1000"}, Case{7, "0000"},
                          Case{2, "0010"}, Case{-1, "0000"}, Case{4, "0000"}}) {
        SCOPED_TRACE(c.action);
        board.ActivateHelp(c.action);
        f.Step();  // a stage other than None keeps what the call left
        EXPECT_EQ(Shown(board.HelpObj), c.shown);
    }
}

TEST_F(Hints, AtStageNoneNoHintStaysUp) {
    board.HelpStage = Stage::None;
    f.Step();
    EXPECT_EQ(Shown(board.HelpObj), "0000");
    board.ActivateHelp(2);
    f.Step();
    EXPECT_EQ(Shown(board.HelpObj), "0000");
}

TEST_F(Hints, InstanceIsTheScenesBoardAndIsLookedUpAgainOnceDestroyed) {
    EXPECT_EQ(HelpThings::Instance(), &board);
    f.engine().Destroy(board.gameObject());
    f.Step();
    EXPECT_EQ(HelpThings::Instance(), nullptr);
    // A board made after a lookup returned null must still be found, so the null answer may not be
    // kept.
    auto& next = f.Create("Next").AddComponent<HelpThings>();
    EXPECT_EQ(HelpThings::Instance(), &next);
}

// ---- the paged panel ----

class HelpPages : public ::testing::Test {
  protected:
    EngineFixture f;
    GameObject& root = f.Create("HelpPanel");
    HelpPanel& panel = root.AddComponent<HelpPanel>([&](HelpPanel& p) {
        for (int i = 0; i < 3; ++i) {
            GameObject& page = root.CreateChild("Page " + std::to_string(i));
            // Only page 0 is up, to match the index the panel starts from.
            page.SetActive(i == 0);
            p.panels.emplace_back(&page);
        }
    });
};

TEST_F(HelpPages, LeftAndRightGoRoundThePages) {
    struct Step {
        bool right;
        int index;
        const char* shown;
    };
    // One unbroken walk, so both ends are crossed: the third turn goes from 2 to 0, the fourth and
    // seventh from 0 to 2.
    for (const Step& s :
         {Step{true, 1, "010"}, Step{true, 2, "001"}, Step{true, 0, "100"}, Step{false, 2, "001"},
          Step{false, 1, "010"}, Step{false, 0, "100"}, Step{false, 2, "001"}}) {
        if (s.right)
            panel.Right();
        else
            panel.Left();
        SCOPED_TRACE(::testing::Message() << (s.right ? "right to " : "left to ") << s.index);
        EXPECT_EQ(panel.index, s.index);
        EXPECT_EQ(Shown(panel.panels), s.shown);
    }
}

TEST_F(HelpPages, CloseHidesThePanelWhichReopensOnTheSamePage) {
    panel.Right();
    panel.Close();
    EXPECT_FALSE(root.activeSelf());
    root.SetActive(true);
    EXPECT_EQ(panel.index, 1);
    EXPECT_EQ(Shown(panel.panels), "010");
}

}  // namespace
}  // namespace stunt::testing
