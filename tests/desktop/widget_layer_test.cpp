/*
 * Checks the widget layer from its layout, colour and text helpers up to whole clicks and drags,
 * without opening a window. Layout rectangles are a centre and a size in a 1920 by 1080 space,
 * while pixel rectangles are pairs of corners, and a Viewport converts between them. The pointer
 * tests build widgets in an engine, have WidgetLayer::Collect list them in drawing order, give
 * that list to a WidgetPointer and send it events. The last test covers the step before that, from
 * raw SDL events to pointer events.
 */
#include "desktop/widget_layer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "desktop/widget_draw.h"
#include "support/engine_fixture.h"

namespace stunt::desktop {
namespace {

using platform::FillMethod;
using platform::GameObject;
using platform::Rect;

// ---------------------------------------------------------------------------- layout maths

TEST(WidgetLayout, RectanglesAreCentredAndLetterboxed) {
    struct Case {
        int w = 0, h = 0;
        Rect rect;
        PixelRect expected;
    };
    // At 1280 by 720 a layout unit is 2/3 of a pixel, so the box from 0 to 200 ends at 133.3. A
    // window 3000 wide keeps scale 1 and has 1080 pixels to spare, half on each side: centre 960
    // becomes 1500, and a width of 100 gives 1450 to 1550.
    for (const Case& c : {
             Case{1920, 1080, {960, 540, 1920, 1080}, {0, 0, 1920, 1080}},
             Case{1280, 720, {100, 50, 200, 100}, {0, 0, 2 * 200.0f / 3, 2 * 100.0f / 3}},
             // Bars left and right: the layout starts 540 pixels in.
             Case{3000, 1080, {960, 540, 100, 100}, {1450, 490, 1550, 590}},
         }) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        const PixelRect p = ToPixels(c.rect, Viewport::Fit(c.w, c.h));
        EXPECT_NEAR(p.x0, c.expected.x0, 1e-3);
        EXPECT_NEAR(p.y0, c.expected.y0, 1e-3);
        EXPECT_NEAR(p.x1, c.expected.x1, 1e-3);
        EXPECT_NEAR(p.y1, c.expected.y1, 1e-3);
    }
    // Spans 80 to 120 across and 190 to 210 down, since 100, 200 is the centre.
    const Rect r{100, 200, 40, 20};
    EXPECT_TRUE(RectContains(r, 120, 210));   // corner, edges included
    EXPECT_FALSE(RectContains(r, 121, 200));  // just outside on the right
    EXPECT_FALSE(RectContains(r, 100, 189));
    EXPECT_TRUE(CoversLayout({960, 540, 1920, 1080}));
    EXPECT_FALSE(CoversLayout({960, 540, 1200, 800}));
}

TEST(WidgetLayout, FillsShowTheirAmountFromTheirOrigin) {
    const PixelRect full{0, 0, 200, 100};
    struct Case {
        FillMethod method{};
        float amount = 0;
        PixelRect expected;
    };
    // NaN compares false with everything, so a plain clamp could let it through to the corners;
    // the case below wants an empty bar.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Amounts outside 0 to 1 count as the nearer end. A horizontal fill moves the right edge, 0.25
    // of 200 giving 50; a vertical one moves the top edge, and since pixel y grows downwards, 0.3
    // of 100 puts y0 at 70.
    for (const Case& c : {
             Case{FillMethod::Horizontal, 0.25f, {0, 0, 50, 100}},
             Case{FillMethod::Horizontal, 2.0f, {0, 0, 200, 100}},
             Case{FillMethod::Horizontal, -1.0f, {0, 0, 0, 100}},
             Case{FillMethod::Horizontal, nan, {0, 0, 0, 100}},
             Case{FillMethod::Vertical, 0.3f, {0, 70, 200, 100}},  // grows up from the bottom
         }) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " " << c.amount);
        const PixelRect p = FilledPart(full, c.method, c.amount);
        EXPECT_NEAR(p.x0, c.expected.x0, 1e-3);
        EXPECT_NEAR(p.y0, c.expected.y0, 1e-3);
        EXPECT_NEAR(p.x1, c.expected.x1, 1e-3);
        EXPECT_NEAR(p.y1, c.expected.y1, 1e-3);
    }
}

// The outline begins at the centre of the box and then follows the arc, whose end is the last
// point but one in the list. An amount of 0 gives no points at all.
TEST(WidgetLayout, RadialFillRunsClockwiseFromTwelve) {
    const PixelRect full{0, 0, 100, 100};
    EXPECT_TRUE(RadialFillOutline(full, 0, 48).empty());
    const auto quarter = RadialFillOutline(full, 0.25f, 48);
    ASSERT_GE(quarter.size(), 4u);
    EXPECT_EQ(quarter.front(), (platform::Vec2{50, 50}));
    EXPECT_NEAR(quarter[1].x, 50, 1e-3);  // twelve o'clock
    EXPECT_NEAR(quarter[1].y, 0, 1e-3);
    EXPECT_NEAR(quarter[quarter.size() - 2].x, 100, 1e-3);  // three o'clock
    EXPECT_NEAR(quarter[quarter.size() - 2].y, 50, 1e-3);
    const auto whole = RadialFillOutline(full, 5, 48);
    EXPECT_NEAR(whole[whole.size() - 2].x, 50, 1e-3);  // all the way round, clamped
    EXPECT_NEAR(whole[whole.size() - 2].y, 0, 1e-3);
}

// Alpha sits in the top byte and red in the lowest, so opaque red is 0xff0000ff. Channels are held
// to 0 to 1, with NaN as 0, then scaled to 255 and rounded: an alpha of 0.5 is 127.5 and becomes
// 0x80. Greying evens out the three colours and halves the alpha.
TEST(WidgetLook, ColoursPackRedFirstAndGreyWhenDisabled) {
    EXPECT_EQ(Pack({1, 0, 0, 1}), 0xff0000ffu);
    EXPECT_EQ(Pack({0, 0, 1, 0.5f}), 0x80ff0000u);
    EXPECT_EQ(Pack({2, -1, std::numeric_limits<float>::quiet_NaN(), 1}), 0xff0000ffu);
    const platform::Color grey = Greyed({1, 0.2f, 0.2f, 1});
    EXPECT_FLOAT_EQ(grey.r, grey.g);
    EXPECT_FLOAT_EQ(grey.g, grey.b);
    EXPECT_FLOAT_EQ(grey.a, 0.5f);
}

TEST(WidgetLook, SpritesTakeTheirLookFromTheirNames) {
    const Rect full{960, 540, 1920, 1080};
    const Rect small{960, 540, 400, 200};
    struct Case {
        const char* sprite = nullptr;
        Rect rect;
        SpriteLook look{};
    };
    // Size counts as well as name: an empty name is Hidden over the full layout yet Flat at 400 by
    // 200. A name with no look of its own, such as the last one, falls back to Flat.
    for (const Case& c : {
             Case{"", full, SpriteLook::Hidden},  // a screen without a picture
             Case{"", small, SpriteLook::Flat},   // a health bar without one
             Case{"menu_background", full, SpriteLook::Backdrop},
             Case{"menu_panel", full, SpriteLook::Hidden},
             Case{"settings_panel", small, SpriteLook::Card},
             Case{"consent_panel", small, SpriteLook::Card},
             Case{"button", small, SpriteLook::Button},
             Case{"env_glow", small, SpriteLook::Glow},
             Case{"lock", small, SpriteLook::Lock},
             Case{"star_empty", small, SpriteLook::EmptyStar},
             Case{"star_full", small, SpriteLook::Star},
             Case{"loading_bar", small, SpriteLook::Bar},
             Case{"cash_bar", small, SpriteLook::Bar},
             Case{"reward_cash", small, SpriteLook::Coin},
             Case{"reward_vehicle", small, SpriteLook::Vehicle},
             Case{"video_marker", small, SpriteLook::Marker},
             Case{"stunt_grid", small, SpriteLook::Grid},
             Case{"confetti", small, SpriteLook::Confetti},
             Case{"anything", small, SpriteLook::Flat},
         }) {
        SCOPED_TRACE(c.sprite);
        EXPECT_EQ(LookOf(c.sprite, c.rect), c.look);
    }
    EXPECT_EQ(SpriteColor("cell_glow"), SpriteColor("cell_glow"));
    EXPECT_NE(SpriteColor("stunt_grid"), SpriteColor("drag_grid"));
}

TEST(WidgetLook, TextWrapsAtSpacesAndLineBreaks) {
    // Each character is 10 wide, so "one two" is 70 and fits in 75, while adding "three" would
    // make 130. A line break splits even where there is room to spare, and empty text still gives
    // one empty line.
    auto measure = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(WrapText("Play", 100, measure), (Lines{"Play"}));
    EXPECT_EQ(WrapText("one two three", 75, measure), (Lines{"one two", "three"}));
    EXPECT_EQ(WrapText("a\nb c", 1000, measure), (Lines{"a", "b c"}));
    // A word too long for the line keeps a line of its own rather than vanishing.
    EXPECT_EQ(WrapText("Achievements x", 50, measure), (Lines{"Achievements", "x"}));
    EXPECT_EQ(WrapText("", 50, measure), (Lines{""}));
}

// --------------------------------------------------------------------------- presses

class WidgetPointerTest : public ::testing::Test, public testing::EngineFixture {
  protected:
    // A button with a picture and a label child, as the menus make them.
    platform::Button& MakeButton(const std::string& name, Rect rect, GameObject* parent = nullptr) {
        // Makes three widgets over the same rectangle: picture and button on the object, text on a
        // child. The label is drawn last and lies on top, so a press has to find its way from
        // there to the button. Each click adds the name to clicks, the record the tests read.
        GameObject& object = Create(name, parent);
        object.AddComponent<platform::Image>([&](platform::Image& i) {
            i.sprite = "button";
            i.rect = rect;
        });
        auto& button =
            object.AddComponent<platform::Button>([&](platform::Button& b) { b.rect = rect; });
        button.onClick.AddListener([this, name] { clicks.push_back(name); });
        Create("Label", &object).AddComponent<platform::Text>([&](platform::Text& t) {
            t.text = name;
            t.rect = rect;
        });
        return button;
    }
    // Needed again after widgets are added or hidden, because the pointer works from the list it
    // was last given.
    void Refresh() { pointer.SetWidgets(WidgetLayer::Collect(engine())); }
    bool Send(PointerEvent::Kind kind, float x, float y, std::int64_t id = PointerEvent::kMouse) {
        // Does not collect first, so a test can change the widgets between a press and its
        // release.
        PointerEvent e;
        e.kind = kind;
        e.id = id;
        e.x = x;
        e.y = y;
        return pointer.Handle(e);
    }
    // True when the press was taken.
    bool Click(float x, float y) {
        // Collecting here means the press meets the widgets as they are now. The release goes to
        // the same spot and its result is dropped.
        Refresh();
        const bool taken = Send(PointerEvent::Kind::Down, x, y);
        Send(PointerEvent::Kind::Up, x, y);
        return taken;
    }

    WidgetPointer pointer;
    std::vector<std::string> clicks;
};

TEST_F(WidgetPointerTest, WidgetsAreDrawnParentsFirstAndOnlyWhileActive) {
    MakeButton("Play", {960, 540, 400, 120});
    GameObject& hidden = Create("Hidden");
    hidden.AddComponent<platform::Text>();
    hidden.SetActive(false);
    GameObject& off = Create("Off");
    off.AddComponent<platform::Text>().SetEnabled(false);
    std::vector<std::string> order;
    for (const auto& w : WidgetLayer::Collect(engine()))
        order.push_back(w->gameObject().name() + ":" +
                        (dynamic_cast<platform::Text*>(w.get()) ? "text" : "other"));
    // The two entries for Play are its picture and its button. Hidden is left out because its
    // object is inactive, Off because the component itself is disabled; either is enough.
    EXPECT_EQ(order, (std::vector<std::string>{"Play:other", "Play:other", "Label:text"}));
}

// The engine lists widgets as they are made; the drawing follows the scenes instead: the
// persistent scene over the active one, a moved object at its new place among its siblings.
TEST_F(WidgetPointerTest, WidgetsAreDrawnInSceneOrderWhateverOrderTheyWereMadeIn) {
    auto add = [](GameObject& object) { object.AddComponent<platform::Text>(); };
    GameObject& kept = engine().persistentScene().CreateObject("Kept");
    add(kept);
    GameObject& late_child = Create("LateChild");
    add(late_child);
    GameObject& panel = Create("Panel");
    add(panel);
    GameObject& first = Create("First", &panel);
    add(first);
    // Panel now holds First, then LateChild. Second joins at the end and moves to index 0, giving
    // Second, First, LateChild; a list in order of making would start with Kept and LateChild
    // instead.
    late_child.transform().SetParent(&panel.transform(), false);
    GameObject& second = Create("Second", &panel);
    add(second);
    second.transform().SetSiblingIndex(0);
    add(panel);  // a second widget on the panel, after its first but before its children
    std::vector<std::string> order;
    for (const auto& w : WidgetLayer::Collect(engine()))
        order.push_back(w->gameObject().name());
    EXPECT_EQ(order,
              (std::vector<std::string>{"Panel", "Panel", "Second", "First", "LateChild", "Kept"}));
}

TEST_F(WidgetPointerTest, ClicksReachTheButtonUnderTheTopmostWidget) {
    MakeButton("Play", {960, 540, 400, 120});
    MakeButton("Settings", {1700, 120, 140, 140});
    EXPECT_TRUE(Click(960, 540));  // lands on the label, goes to its button
    EXPECT_TRUE(Click(1750, 170));
    EXPECT_FALSE(Click(100, 1000));  // nothing there: the press is not taken
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Settings"}));
}

TEST_F(WidgetPointerTest, APressReleasedElsewhereOrOnAnotherControlDoesNotClick) {
    MakeButton("Play", {960, 540, 400, 120});
    MakeButton("Help", {1700, 300, 140, 140});
    Refresh();
    EXPECT_TRUE(Send(PointerEvent::Kind::Down, 960, 540));
    EXPECT_TRUE(pointer.Held(*engine().Find("Play")->GetComponent<platform::Button>()));
    // A release ends the press wherever it lands and counts as taken because its press was. The
    // click itself needs the same button under both.
    EXPECT_TRUE(Send(PointerEvent::Kind::Up, 1700, 300));
    EXPECT_TRUE(Send(PointerEvent::Kind::Down, 960, 540));
    EXPECT_TRUE(Send(PointerEvent::Kind::Up, 300, 300));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(Send(PointerEvent::Kind::Up, 960, 540));  // no press under way
}

TEST_F(WidgetPointerTest, CoveredInactiveAndNotInteractableButtonsDoNotClick) {
    MakeButton("Under", {960, 540, 400, 120});
    platform::Button& greyed = MakeButton("Greyed", {300, 300, 200, 100});
    greyed.interactable = false;
    platform::Button& gone = MakeButton("Gone", {1500, 800, 200, 100});
    // A panel drawn later covers the first button.
    Create("Notice").AddComponent<platform::Image>([](platform::Image& i) {
        i.sprite = "notice_panel";
        i.rect = {960, 540, 800, 300};
    });
    // The panel spans 560 to 1360 across and 390 to 690 down, which hides the whole button. It has
    // no button of its own, yet it stops the press instead of letting it through.
    EXPECT_TRUE(Click(960, 540));  // taken by the panel
    EXPECT_TRUE(Click(300, 300));  // taken, but the button cannot be pressed
    gone.gameObject().SetActive(false);
    EXPECT_FALSE(Click(1500, 800));
    // Made interactable after the press went down: the release still needs it pressable.
    greyed.interactable = true;
    EXPECT_TRUE(Click(300, 300));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Greyed"}));
}

TEST_F(WidgetPointerTest, AButtonTakenAwayByAnotherPressDoesNotClickLater) {
    platform::Button& play = MakeButton("Play", {960, 540, 400, 120});
    Refresh();
    EXPECT_TRUE(Send(PointerEvent::Kind::Down, 960, 540));
    engine().Destroy(play.gameObject());
    // Lets the destruction take effect. The widgets are not collected again, so the pointer still
    // has its old list and an unfinished press on a button that is gone; the release has to end
    // that press without a click.
    Step();
    EXPECT_TRUE(Send(PointerEvent::Kind::Up, 960, 540));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(WidgetPointerTest, SlidersFollowTheDragThroughTheirSetter) {
    GameObject& object = Create("MusicVolume");
    auto& slider = object.AddComponent<platform::Slider>([](platform::Slider& s) {
        s.rect = {1040, 560, 600, 40};
        s.minValue = 0;
        s.maxValue = 2;
    });
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    Refresh();
    // The bar runs from 740 to 1340 and its values from 0 to 2, so 890 is 150 of 600, or 0.25, and
    // gives 0.5. Once pressed, the slider follows x alone, so leaving the bar's height or passing
    // its end does not drop the drag. The release at the maximum changes nothing and is not heard
    // again.
    EXPECT_TRUE(Send(PointerEvent::Kind::Down, 890, 560));   // a quarter in
    EXPECT_TRUE(Send(PointerEvent::Kind::Move, 1190, 600));  // three quarters, off the bar
    EXPECT_TRUE(Send(PointerEvent::Kind::Move, 5000, 560));  // past the end: the maximum
    EXPECT_TRUE(Send(PointerEvent::Kind::Up, 5000, 560));
    EXPECT_FALSE(Send(PointerEvent::Kind::Move, 740, 560));  // released: no longer dragged
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.5f, 2.0f}));
    EXPECT_FLOAT_EQ(slider.value(), 2.0f);

    slider.interactable = false;
    Refresh();
    // This is the left end, which would set 0. The press is still taken, but the value stays.
    EXPECT_TRUE(Send(PointerEvent::Kind::Down, 740, 560));
    EXPECT_FLOAT_EQ(slider.value(), 2.0f);
}

TEST_F(WidgetPointerTest, TogglesFlipOnAClick) {
    auto& toggle = Create("AutoBraking").AddComponent<platform::Toggle>([](platform::Toggle& t) {
        t.rect = {500, 500, 100, 100};
    });
    EXPECT_TRUE(Click(500, 500));
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(Click(500, 500));
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(WidgetPointerTest, MultipleFingersPressApart) {
    MakeButton("Left", {200, 900, 200, 200});
    MakeButton("Right", {500, 900, 200, 200});
    Refresh();
    // Two presses are under way at once, told apart by id. Clicks come in the order of release:
    // finger 2 lifts first, so Right is listed first.
    EXPECT_TRUE(Send(PointerEvent::Kind::Down, 200, 900, 1));
    EXPECT_TRUE(Send(PointerEvent::Kind::Down, 500, 900, 2));
    EXPECT_TRUE(Send(PointerEvent::Kind::Up, 500, 900, 2));
    EXPECT_TRUE(Send(PointerEvent::Kind::Up, 200, 900, 1));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(WidgetPointerTest, GreyedLooksFollowTheOwningButton) {
    platform::Button& play = MakeButton("Play", {960, 540, 400, 120});
    const auto* label = engine().Find("Label")->GetComponent<platform::Text>();
    // The label sits on a child object, so the search has to go up to the parent, while the
    // picture shares the button's own object. Text with no button above it gives null.
    EXPECT_EQ(WidgetLayer::OwningButton(*label), &play);
    EXPECT_EQ(WidgetLayer::OwningButton(*play.gameObject().GetComponent<platform::Image>()), &play);
    GameObject& lone = Create("Lone");
    EXPECT_EQ(WidgetLayer::OwningButton(lone.AddComponent<platform::Text>()), nullptr);
}

// -------------------------------------------------------------------------- window events

TEST(PointerEventTest, MouseAndFingersLandInTheLogicalLayout) {
    const Viewport viewport = Viewport::Fit(1280, 720);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // Mouse positions arrive in window pixels. The scale here is 2/3, so 640, 360 divided by it is
    // the layout's centre, 960, 540.
    down.button.x = 640;
    down.button.y = 360;
    auto e = PointerEvent::From(down, viewport);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, PointerEvent::Kind::Down);
    EXPECT_EQ(e->id, PointerEvent::kMouse);
    EXPECT_FLOAT_EQ(e->x, 960);
    EXPECT_FLOAT_EQ(e->y, 540);

    down.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(PointerEvent::From(down, viewport));
    down.button.button = SDL_BUTTON_LEFT;
    down.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch: the finger counts
    EXPECT_FALSE(PointerEvent::From(down, viewport));

    SDL_Event finger{};
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: 0.25 of 1280 is pixel 320, or 480 in
    // the layout, and 1.0 is the bottom edge at 1080.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 1.0f;
    e = PointerEvent::From(finger, viewport);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, PointerEvent::Kind::Move);
    EXPECT_EQ(e->id, 7);
    EXPECT_TRUE(e->held);
    EXPECT_FLOAT_EQ(e->x, 480);
    EXPECT_FLOAT_EQ(e->y, 1080);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(PointerEvent::From(key, viewport));
}

}  // namespace
}  // namespace stunt::desktop
