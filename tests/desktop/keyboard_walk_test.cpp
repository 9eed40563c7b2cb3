// The game by the keyboard alone, through the window's layers as SDL delivers the keys: from
// the consent screen through the menus into the first level, driven there by arrow keys, to the
// finished level's screen and on from it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/build_list.h"
#include "core/data_storage.h"
#include "desktop/input_layer.h"
#include "desktop/menu_keys_layer.h"
#include "desktop/service_windows.h"
#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::desktop {
namespace {

using Direction = MenuFocus::Direction;
using game::SceneOrder;

SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

class KeyboardWalk : public ::testing::Test, public testing::EngineFixture {
  protected:
    KeyboardWalk() {
        engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
        platform::PhysicsWorld::Ensure(engine());
        engine().SetBuildList(content::GameBuildList());
        engine().LoadSceneImmediately(SceneOrder::kBoot);
        Frame();
    }
    // As the window's loop does: the first layer that takes an event keeps it.
    void Send(const SDL_Event& e) {
        if (!keys.HandleEvent(e, viewport)) input.HandleEvent(e, viewport);
    }
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            keys.BeforeFrame(engine(), viewport);
            input.BeforeFrame(engine(), viewport);
            Step();
        }
    }
    void Press(SDL_Scancode code) {
        Send(Key(code, true));
        Frame();
        Send(Key(code, false));
        Frame(3);
    }
    std::string FocusedName() {
        platform::Widget* w = keys.focus().Focused(engine());
        return w ? w->gameObject().name() : std::string();
    }
    // The arrows that take the focus from where it is to the named control, as a player who
    // sees the screen would find them (the shortest way); none when it cannot be reached.
    std::optional<std::vector<Direction>> WayTo(std::string_view name) {
        using Node = std::pair<platform::Widget*, std::vector<Direction>>;
        std::deque<Node> open{{keys.focus().Focused(engine()), {}}};
        std::set<platform::Widget*> seen{open.front().first};
        while (!open.empty()) {
            auto [at, way] = open.front();
            open.pop_front();
            if (at && at->gameObject().name() == name) return way;
            for (Direction d :
                 {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
                MenuFocus probe;
                probe.Set(at);
                probe.Move(engine(), d);
                platform::Widget* next = probe.Focused(engine());
                if (!seen.insert(next).second) continue;
                std::vector<Direction> longer = way;
                longer.push_back(d);
                open.emplace_back(next, longer);
            }
        }
        return std::nullopt;
    }
    bool FocusOn(std::string_view name) {
        if (!keys.focus().Focused(engine())) Press(SDL_SCANCODE_DOWN);  // shows the focus
        const auto way = WayTo(name);
        if (!way) return false;
        for (Direction d : *way)
            Press(d == Direction::Up     ? SDL_SCANCODE_UP
                  : d == Direction::Down ? SDL_SCANCODE_DOWN
                  : d == Direction::Left ? SDL_SCANCODE_LEFT
                                         : SDL_SCANCODE_RIGHT);
        return FocusedName() == name;
    }
    // Focuses and presses the control, then waits for `scene` (if given) to be loaded.
    void Choose(std::string_view name, int scene = -1) {
        ASSERT_TRUE(FocusOn(name)) << name << " (focus on " << FocusedName() << ")";
        Press(SDL_SCANCODE_RETURN);
        for (int i = 0; scene >= 0 && i < 600 && engine().activeScene().buildIndex() != scene; ++i)
            Frame();
        if (scene >= 0) {
            ASSERT_EQ(engine().activeScene().buildIndex(), scene) << name;
        }
    }
    void WaitForTheRun() {
        for (int i = 0; i < 600 && engine().time().timeScale() == 0; ++i)
            Frame();  // the resume countdown
        EXPECT_GT(engine().time().timeScale(), 0);
    }
    // From the consent screen to the level selection, by the keyboard.
    void WalkToTheLevels() {
        Choose("Agree", SceneOrder::kMainMenu);
        Frame(120);
        // The first day's reward window, if it came up, goes with Escape.
        if (ServiceWindows::Open(engine())) Press(SDL_SCANCODE_ESCAPE);
        Choose("PlayButton", SceneOrder::kModeSelection);
        Choose("NextButton", SceneOrder::kEnvSelection);
        Choose("Buttons 0", SceneOrder::kVehicleSelection);
        Choose("next_btn", SceneOrder::kSelection);
    }
    const platform::Rect& RectOf(std::string_view name) {
        return engine().Find(name)->GetComponent<platform::Widget>()->rect;
    }
    void Hold(SDL_Scancode code, bool down, bool& held) {
        if (down != held) Send(Key(code, down));
        held = down;
    }
    // Holds the arrows as the level's route asks, as a player following it would: up to its
    // speed, left or right towards the next point on it. The route's own driver stays off.
    bool DriveByKeys(const std::vector<platform::Waypoint>& route, double seconds) {
        std::size_t next = 0;
        bool up = false, down = false, left = false, right = false;
        for (int frame = 0; frame < seconds * 60 && !game::DataStorage::level_complete; ++frame) {
            game::MainScript* main = game::MainScript::Instance();
            auto* car = main && main->Player
                            ? main->Player->GetComponent<platform::VehicleController>()
                            : nullptr;
            if (!car) return false;
            const platform::Transform& t = car->gameObject().transform();
            platform::Vec3 to = route[next].position - t.position();
            to.y = 0;
            if (std::hypot(to.x, to.z) < 4.0f && next + 1 < route.size()) ++next;
            const platform::Vec3 ahead = t.forward();
            const float cross = ahead.z * to.x - ahead.x * to.z;  // > 0: the point is to the right
            const float dot = ahead.x * to.x + ahead.z * to.z;
            const float angle = std::atan2(cross, dot) * 57.3f;
            const float speed = car->forwardSpeed();
            Hold(SDL_SCANCODE_UP, speed < route[next].speed, up);
            Hold(SDL_SCANCODE_DOWN, speed > route[next].speed + 15, down);
            Hold(SDL_SCANCODE_RIGHT, angle > 3, right);
            Hold(SDL_SCANCODE_LEFT, angle < -3, left);
            Frame();
        }
        for (SDL_Scancode code :
             {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT})
            Send(Key(code, false));
        return game::DataStorage::level_complete;
    }

    Viewport viewport = Viewport::Fit(1920, 1080);
    MenuKeysLayer keys;
    InputLayer input;
};

TEST_F(KeyboardWalk, FromTheConsentScreenToAFinishedLevelAndOn) {
    WalkToTheLevels();
    EXPECT_TRUE(keys.focusShown());
    Choose("LevelSelect 0", SceneOrder::kGamePlay);

    // The countdown, then the run: Escape pauses it, Enter on the focused Resume goes on.
    game::MainScript* main = game::MainScript::Instance();
    ASSERT_NE(main, nullptr);
    for (int i = 0; i < 600 && !InputLayer::VehicleDriven(engine()); ++i)
        Frame();
    ASSERT_TRUE(InputLayer::VehicleDriven(engine()));
    Press(SDL_SCANCODE_ESCAPE);
    for (int i = 0; i < 300 && engine().time().timeScale() > 0; ++i)
        Frame();
    EXPECT_EQ(engine().time().timeScale(), 0);
    Choose("ResumeButton");
    WaitForTheRun();
    // Another window taking the focus pauses the run as its pause button does.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(lost);
    for (int i = 0; i < 300 && engine().time().timeScale() > 0; ++i)
        Frame();
    EXPECT_TRUE(game::DataStorage::IsPause);
    Choose("ResumeButton");
    WaitForTheRun();

    auto* pilot = main->Player->GetComponent<platform::Autopilot>();
    ASSERT_TRUE(pilot && !pilot->route.empty());
    ASSERT_TRUE(DriveByKeys(pilot->route, 180));
    // The finished level's screen comes up after a while; its Next leads on to the next level.
    for (int i = 0; i < 900 && MenuFocus::Candidates(engine()).empty(); ++i)
        Frame();
    const int finished = game::DataStorage::current_level;
    Choose("Next");
    for (int i = 0; i < 900 && game::DataStorage::current_level == finished; ++i)
        Frame();
    EXPECT_NE(game::DataStorage::current_level, finished);
}

// The level list is wider than the screen: the focus brings every cell into view, and the wheel
// and a drag scroll it between its first cell and its last, a drag pressing nothing.
TEST_F(KeyboardWalk, EveryLevelOfTheListCanBeBroughtIntoView) {
    WalkToTheLevels();
    const float view_left = 60, view_right = 1860;  // the list's picture
    auto in_view = [&](std::string_view name) {
        const platform::Rect& r = RectOf(name);
        return r.x - r.width / 2 >= view_left - 0.5f && r.x + r.width / 2 <= view_right + 0.5f;
    };
    ASSERT_FALSE(in_view("LevelSelect 19"));
    for (int cell = 1; cell < 20; ++cell) {
        const std::string name = "LevelSelect " + std::to_string(cell);
        ASSERT_TRUE(FocusOn(name)) << name;
        EXPECT_TRUE(in_view(name)) << name;
    }

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;  // towards the start
    for (int notch = 0; notch < 30; ++notch)
        Send(wheel);
    EXPECT_FLOAT_EQ(RectOf("LevelSelect 0").x, 300);  // where it was laid out
    wheel.wheel.y = -1;
    for (int notch = 0; notch < 30; ++notch)
        Send(wheel);
    EXPECT_TRUE(in_view("LevelSelect 19"));  // and no further: its glow meets the edge
    EXPECT_FALSE(in_view("LevelSelect 0"));

    const float before = RectOf("LevelSelect 15").x;
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = static_cast<int>(before);
    mouse.button.y = 540;
    Send(mouse);
    mouse.type = SDL_MOUSEMOTION;
    mouse.motion.state = SDL_BUTTON_LMASK;
    mouse.motion.x = static_cast<int>(before) + 400;
    mouse.motion.y = 540;
    Send(mouse);
    mouse.type = SDL_MOUSEBUTTONUP;
    mouse.button.x = static_cast<int>(before) + 400;
    mouse.button.y = 540;
    Send(mouse);
    Frame(3);
    EXPECT_FLOAT_EQ(RectOf("LevelSelect 15").x, before + 400);
    EXPECT_EQ(engine().activeScene().buildIndex(), SceneOrder::kSelection);
    EXPECT_FALSE(keys.focusShown());  // the mouse leads now
}

}  // namespace
}  // namespace stunt::desktop
