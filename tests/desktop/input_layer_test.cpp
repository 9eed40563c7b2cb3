/*
 * Follows keyboard, gamepad, tilt, mouse and touch input on its way to the driving controls and
 * the engine. The first tests feed hand-made events straight into DeviceControls and
 * OnScreenControls, or call the conversion functions, and read the result back. The layer tests go
 * the whole way: HandleEvent takes an event and tells whether it was used, BeforeFrame hands the
 * collected state to the engine, and Step runs the frame. After changing a vehicle or the pause
 * state they run a frame before sending the next press, so that the layer has seen the change.
 */
#include "desktop/input_layer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/local_ad_network.h"
#include "desktop/control_schemes.h"
#include "desktop/control_schemes_device.h"
#include "platform/media/widgets.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

namespace stunt::desktop {
namespace {

using platform::Key;
using platform::MobileInputScheme;

// Only the scancode is filled in and the key symbol stays 0, so these tests hold only while keys
// are recognised by their place on the keyboard, not by the layout's letter.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The value is SDL's raw one: -32768 to 32767 for a stick, 0 to 32767 for a trigger.
SDL_Event AxisEvent(SDL_GameControllerAxis axis, std::int16_t value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<std::uint8_t>(axis);
    e.caxis.value = value;
    return e;
}

SDL_Event PadButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<std::uint8_t>(button);
    return e;
}

// SDL_Event is a union in which motion and button events have different layouts, so the position
// must be written to the member that fits the type. Every type but motion is treated as the left
// button.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Builds a pointer already in layout units, with no viewport in between. The id tells fingers
// apart; a test with a single pointer can leave it at 1.
PointerEvent Pointer(PointerEvent::Kind kind, float x, float y, std::int64_t id = 1) {
    PointerEvent e;
    e.kind = kind;
    e.id = id;
    e.x = x;
    e.y = y;
    return e;
}

// ------------------------------------------------------------------------- keyboard, gamepad

TEST(DeviceControlsTest, KeysDriveAndEveryChangeIsPassedOnOnce) {
    struct Case {
        std::vector<SDL_Scancode> held;
        float throttle, brake, steering, handbrake;
    };
    for (const Case& c : {
             Case{{SDL_SCANCODE_W}, 1, 0, 0, 0},
             Case{{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, 1, 0, 1, 0},
             Case{{SDL_SCANCODE_S, SDL_SCANCODE_A}, 0, 1, -1, 0},
             Case{{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE}, 0, 1, -1, 1},
             Case{{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0, 0, 0},  // both ways: straight
             Case{{SDL_SCANCODE_F1}, 0, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.held.size());
        // A fresh device for each row, so that keys held in one row do not drive the next.
        DeviceControls device;
        for (SDL_Scancode code : c.held)
            device.Handle(KeyEvent(code, true));
        const platform::DrivingControls d = device.Driving();
        EXPECT_EQ(d.throttle, c.throttle);
        EXPECT_EQ(d.brake, c.brake);
        EXPECT_EQ(d.steering, c.steering);
        EXPECT_EQ(d.handbrake, c.handbrake);
    }

    DeviceControls device;
    device.Handle(KeyEvent(SDL_SCANCODE_ESCAPE, true));
    device.Handle(KeyEvent(SDL_SCANCODE_ESCAPE, true, true));  // the key repeating
    device.Handle(KeyEvent(SDL_SCANCODE_C, true));
    device.Handle(KeyEvent(SDL_SCANCODE_ESCAPE, false));
    using Changes = std::vector<std::pair<Key, bool>>;
    // The changes come out in the order they happened, and taking them empties the queue. The
    // repeated Escape is missing because the key was already down.
    EXPECT_EQ(device.TakeKeyChanges(),
              (Changes{{Key::Escape, true}, {Key::C, true}, {Key::Escape, false}}));
    EXPECT_TRUE(device.TakeKeyChanges().empty());
    // Focus lost: what is still held is let go.
    SDL_Event focus{};
    // SDL reports lost focus as a window event with its own subtype. Only C is released here, as
    // Escape was already let go.
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    device.Handle(focus);
    EXPECT_EQ(device.TakeKeyChanges(), (Changes{{Key::C, false}}));
}

TEST(DeviceControlsTest, TheGamepadSteersWithTheStickAndPedalsWithTheTriggers) {
    struct Case {
        std::int16_t raw;
        float expected;
    };
    // Raw values within the dead zone of 0.15 read as 0: 3000 / 32767 is about 0.09. Beyond it the
    // rest is stretched over the full range, so the output starts from 0 at the edge instead of
    // jumping: 16384 is about 0.5 and gives (0.5 - 0.15) / 0.85, about 0.41.
    for (const Case c : {Case{0, 0}, Case{3000, 0}, Case{-4000, 0}, Case{32767, 1},
                         Case{-32768, -1}, Case{16384, (16384.0f / 32767 - 0.15f) / 0.85f}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_NEAR(StickAxis(c.raw, DeviceControls::kStickDeadZone), c.expected, 1e-4);
    }

    DeviceControls pad;
    pad.Handle(AxisEvent(SDL_CONTROLLER_AXIS_LEFTX, -32768));
    pad.Handle(AxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384));
    pad.Handle(AxisEvent(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    pad.Handle(PadButton(SDL_CONTROLLER_BUTTON_A, true));
    platform::DrivingControls d = pad.Driving();
    // The raw range is lopsided, as 32768 / 32767 is a little over 1, yet full left must still
    // come out as -1.
    EXPECT_FLOAT_EQ(d.steering, -1);
    // The trigger has no dead zone like the stick's: half way down gives 0.5, not 0.41.
    EXPECT_NEAR(d.throttle, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(d.brake, 1);
    EXPECT_FLOAT_EQ(d.handbrake, 1);
    pad.Handle(KeyEvent(SDL_SCANCODE_D, true));  // keys win over the stick
    EXPECT_FLOAT_EQ(pad.Driving().steering, 1);

    pad.Handle(PadButton(SDL_CONTROLLER_BUTTON_START, true));
    pad.Handle(PadButton(SDL_CONTROLLER_BUTTON_Y, true));
    auto changes = pad.TakeKeyChanges();
    // Read from the end of the list, so that whatever was queued earlier in this test does not
    // matter. Start counts as Escape and Y as C.
    EXPECT_EQ(changes.back(), (std::pair{Key::C, true}));
    EXPECT_EQ(changes[changes.size() - 2], (std::pair{Key::Escape, true}));

    pad.ForgetPad();  // unplugged
    // The key must go up as well: while D is held it overrides the stick, and a stick value left
    // over from the pad would not show.
    pad.Handle(KeyEvent(SDL_SCANCODE_D, false));
    d = pad.Driving();
    EXPECT_EQ(d.steering, 0);
    EXPECT_EQ(d.throttle, 0);
    EXPECT_EQ(d.handbrake, 0);
}

TEST(DeviceControlsTest, TriggersGivenAsButtonValuesDriveAsFarAsTheyArePulled) {
    struct Case {
        const char* what;
        std::vector<double> buttons;
        float throttle, brake;
    };
    const double nan = std::nan("");
    // Index 6 is the brake and index 7 the throttle. A list too short to hold an index reads as 0
    // there, values are clamped to 0 to 1, so -0.5 becomes 0 and 1.5 becomes 1, and NaN counts as
    // not pulled.
    for (const Case& c : {
             Case{"both pulled part way", {0, 0, 0, 0, 0, 0, 0.25, 0.5, 0}, 0.5f, 0.25f},
             Case{"let go", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
             Case{"a pad with no right trigger", {0, 0, 0, 0, 0, 0, 0.75}, 0, 0.75f},
             Case{"no buttons", {}, 0, 0},
             Case{"past either end", {0, 0, 0, 0, 0, 0, -0.5, 1.5}, 1, 0},
             Case{"not a number", {0, 0, 0, 0, 0, 0, nan, nan}, 0, 0},
         }) {
        SCOPED_TRACE(c.what);
        const PadTriggers t = TriggersFromButtonValues(c.buttons);
        EXPECT_FLOAT_EQ(t.throttle, c.throttle);
        EXPECT_FLOAT_EQ(t.brake, c.brake);
    }

    // The window's events say only pulled or not; the reading says how far.
    DeviceControls pad;
    pad.Handle(AxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    // Throttle first, then brake. The reading replaces the full pull that the axis event has just
    // reported, so the throttle drops from 1 to 0.3.
    pad.SetTriggers({0.3f, 0.6f});
    EXPECT_FLOAT_EQ(pad.Driving().throttle, 0.3f);
    EXPECT_FLOAT_EQ(pad.Driving().brake, 0.6f);
    pad.Handle(KeyEvent(SDL_SCANCODE_W, true));  // a key is all the way down
    EXPECT_FLOAT_EQ(pad.Driving().throttle, 1);
}

TEST(DeviceControlsTest, TiltComesFromTheSensorOrTheMouse) {
    DeviceControls pad;
    // Empty until a sensor event arrives, which is what lets PickTilt fall back to the mouse.
    EXPECT_FALSE(pad.SensorTilt());
    SDL_Event motion{};
    motion.type = SDL_CONTROLLERSENSORUPDATE;
    motion.csensor.sensor = SDL_SENSOR_ACCEL;
    // Rolled 30 degrees to the right: gravity pulls along -X.
    motion.csensor.data[0] = -9.80665f * 0.5f;
    // The two components are the sine and cosine of 30 degrees times one g, so the tilt is the
    // share of gravity along -X: 0.5.
    motion.csensor.data[1] = 9.80665f * std::sqrt(3.0f) / 2;
    pad.Handle(motion);
    ASSERT_TRUE(pad.SensorTilt());
    EXPECT_NEAR(*pad.SensorTilt(), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(TiltFromAccel({40, 0, 0}), -1);  // shaken: clamped

    // The mouse tilts by its distance from the middle of a layout 1920 wide: (1440 - 960) / 960 =
    // 0.5. Past the edge it is clamped, and NaN means straight.
    for (auto [x, tilt] :
         {std::pair{960.0f, 0.0f}, {0.0f, -1.0f}, {1440.0f, 0.5f}, {5000.0f, 1.0f}, {NAN, 0.0f}}) {
        SCOPED_TRACE(x);
        EXPECT_FLOAT_EQ(TiltFromMouse(x), tilt);
    }
    platform::DrivingControls keys;
    EXPECT_FLOAT_EQ(PickTilt(keys, 0.3f, -1, 2), 0.3f);  // the sensor before the mouse
    EXPECT_FLOAT_EQ(PickTilt(keys, std::nullopt, -1, 2), -1);
    keys.steering = 1;  // a key held: full lock whatever the sensitivity
    // The last argument is the sensitivity by which the tilt is multiplied later. A key's tilt is
    // divided by it beforehand, so 1 / 2 * 2 is full lock again; a sensitivity of 0 must not be
    // divided by and gives plain 1.
    EXPECT_FLOAT_EQ(PickTilt(keys, 0.3f, -1, 2) * 2, 1);
    EXPECT_FLOAT_EQ(PickTilt(keys, 0.3f, -1, 0), 1);
}

// ------------------------------------------------------------------------ on-screen controls

TEST(OnScreenControlsTest, EachSchemeShowsItsControls) {
    const auto centre = [](OnScreenControl c) {
        const platform::Rect r = OnScreenLayout::RectOf(c);
        return std::pair{r.x, r.y};
    };
    struct Case {
        MobileInputScheme scheme{};
        OnScreenControl at{};
        std::optional<OnScreenControl> expected;
    };
    using C = OnScreenControl;
    // Each row presses the centre of one control and names the control that should answer. The
    // same point can belong to another control under another scheme, or to none when the scheme
    // does not show it.
    for (const Case& c : {
             Case{MobileInputScheme::TouchScreen, C::Left, C::Left},
             Case{MobileInputScheme::TouchScreen, C::Right, C::Right},
             Case{MobileInputScheme::TouchScreen, C::Gas, C::Gas},
             Case{MobileInputScheme::SteeringWheel, C::Left, C::Wheel},  // under the wheel
             Case{MobileInputScheme::SteeringWheel, C::Brake, C::Brake},
             Case{MobileInputScheme::Gyro, C::Left, std::nullopt},
             Case{MobileInputScheme::Gyro, C::Wheel, std::nullopt},
             Case{MobileInputScheme::Gyro, C::Handbrake, C::Handbrake},
         }) {
        // Packs both enums into one number for the failure message: scheme 2 with control 3 reads
        // as 23.
        SCOPED_TRACE(static_cast<int>(c.scheme) * 10 + static_cast<int>(c.at));
        const auto [x, y] = centre(c.at);
        EXPECT_EQ(OnScreenLayout::ControlAt(c.scheme, x, y), c.expected);
    }
    EXPECT_FALSE(OnScreenLayout::ControlAt(MobileInputScheme::TouchScreen, 960, 540));
    // The controls keep clear of each other.
    for (C a : {C::Gas, C::Brake, C::Handbrake, C::Left})
        for (C b : {C::Brake, C::Handbrake, C::Left, C::Right}) {
            // The two lists together reach every pair of the five controls, some of them twice.
            // The wheel is left out because it lies over Left and is never shown together with it.
            if (a == b) continue;
            const platform::Rect ra = OnScreenLayout::RectOf(a);
            const platform::Rect rb = OnScreenLayout::RectOf(b);
            // Rects are given by centre and size, so two are apart when their centres differ on
            // one axis by at least half the summed sizes. Doubling the distance saves the halving,
            // and touching edges count as apart.
            EXPECT_TRUE(std::abs(ra.x - rb.x) * 2 >= ra.width + rb.width ||
                        std::abs(ra.y - rb.y) * 2 >= ra.height + rb.height);
        }
}

TEST(OnScreenControlsTest, FingersHoldControlsApart) {
    OnScreenControls controls;
    const auto gas = OnScreenLayout::RectOf(OnScreenControl::Gas);
    const auto left = OnScreenLayout::RectOf(OnScreenControl::Left);
    const auto scheme = MobileInputScheme::TouchScreen;
    // The last argument is the wheel's lock angle in degrees; it plays no part under this scheme,
    // but every call takes it.
    EXPECT_TRUE(controls.Handle(Pointer(PointerEvent::Kind::Down, gas.x, gas.y, 1), scheme, 270));
    EXPECT_TRUE(controls.Handle(Pointer(PointerEvent::Kind::Down, left.x, left.y, 2), scheme, 270));
    EXPECT_FALSE(controls.Handle(Pointer(PointerEvent::Kind::Down, 960, 540, 3), scheme, 270));
    platform::MobileControls m = controls.Read(0.016f);
    EXPECT_TRUE(m.gas);
    EXPECT_TRUE(m.left);
    EXPECT_FALSE(m.right);
    // A release is matched by the finger's id, so its position does not matter. Finger 3 never
    // took hold of a control, so its release is not used either.
    EXPECT_TRUE(controls.Handle(Pointer(PointerEvent::Kind::Up, 0, 0, 2), scheme, 270));
    EXPECT_FALSE(controls.Handle(Pointer(PointerEvent::Kind::Up, 0, 0, 3), scheme, 270));
    m = controls.Read(0.016f);
    EXPECT_TRUE(m.gas);  // the gas finger may slide off and still hold
    EXPECT_FALSE(m.left);
    controls.ReleaseAll();
    EXPECT_FALSE(controls.Read(0.016f).gas);
}

TEST(OnScreenControlsTest, TheWheelTurnsWithTheDragUpToItsLockAndSpringsBack) {
    OnScreenControls controls;
    const auto scheme = MobileInputScheme::SteeringWheel;
    const platform::Vec2 c = OnScreenLayout::WheelCentre();
    // Four fifths of the radius keeps the pointer well inside the wheel.
    const float r = OnScreenLayout::WheelRadius() * 0.8f;
    // Degrees run clockwise from twelve o'clock. Layout y grows downwards, so the cosine is
    // subtracted: 0 is straight above the centre and 90 is to its right.
    auto at = [&](float degrees) {
        const float rad = degrees * platform::kDegToRad;
        return std::pair{c.x + r * std::sin(rad), c.y - r * std::cos(rad)};
    };
    auto move = [&](PointerEvent::Kind kind, float degrees) {
        const auto [x, y] = at(degrees);
        return controls.Handle(Pointer(kind, x, y), scheme, 270);
    };
    EXPECT_TRUE(move(PointerEvent::Kind::Down, -10));  // grabbed left of the top
    EXPECT_TRUE(move(PointerEvent::Kind::Move, 10));   // across twelve o'clock: +20, not -340
    EXPECT_NEAR(controls.wheelAngle(), 20, 1e-3);
    // Five steps of 90 degrees, each below 180 so that the shorter way round is clear. Without the
    // lock the wheel would reach 20 + 450 = 470.
    for (float a : {100.0f, 190.0f, 280.0f, 10.0f, 100.0f})  // more than a turn and a half
        move(PointerEvent::Kind::Move, a);
    EXPECT_NEAR(controls.wheelAngle(), 270, 1e-3);  // held at the lock
    // What was dragged past the lock is dropped, not stored, so turning back works at once: 270 -
    // 60 = 210. Had the 470 been kept, the wheel would still sit at the lock.
    move(PointerEvent::Kind::Move, 40);             // back by 60 from where the pointer is
    EXPECT_NEAR(controls.wheelAngle(), 210, 1e-3);
    EXPECT_NEAR(controls.Read(1.0f).wheelAngle, 210, 1e-3);  // held: no spring
    EXPECT_TRUE(move(PointerEvent::Kind::Up, 40));
    // Once released the wheel turns back at 720 degrees a second, 72 in this tenth. The following
    // full second has only 138 left to undo and must stop exactly at 0.
    EXPECT_NEAR(controls.Read(0.1f).wheelAngle, 210 - 72, 1e-3);
    EXPECT_EQ(controls.Read(1.0f).wheelAngle, 0);  // springs back no further than straight
}

TEST(OnScreenControlsTest, DevicesJoinTheMobileSchemesRawState) {
    platform::VehicleControllerSettings settings;
    settings.steeringWheelLockAngle = 200;
    platform::MobileControls on_screen;
    on_screen.brake = true;
    on_screen.wheelAngle = 50;
    platform::DrivingControls device;
    device.throttle = 0.5f;
    device.steering = -0.5f;
    // The pedals are joined, so the on-screen brake stays pressed although the device's brake is
    // 0. For the wheel the device takes over: -0.5 * 200 = -100.
    platform::MobileControls m = MergeDevice(on_screen, device, settings, false);
    EXPECT_TRUE(m.gas);
    EXPECT_TRUE(m.brake);
    EXPECT_TRUE(m.left);
    EXPECT_FALSE(m.right);
    EXPECT_FALSE(m.handbrake);
    EXPECT_FLOAT_EQ(m.wheelAngle, -100);  // the stick's half turn of the wheel
    // With the last argument true the on-screen angle stays although the device steers. A device
    // that does not steer leaves it alone as well.
    EXPECT_FLOAT_EQ(MergeDevice(on_screen, device, settings, true).wheelAngle, 50);
    EXPECT_FLOAT_EQ(MergeDevice(on_screen, {}, settings, false).wheelAngle, 50);
    device.throttle = 0.2f;  // a light touch of the trigger is not yet a press
    // A pedal counts as pressed somewhere above 0.2 and no later than 0.5, the value used above.
    EXPECT_FALSE(MergeDevice({}, device, settings, false).gas);
}

// ---------------------------------------------------------------------------- the layer

class InputLayerTest : public ::testing::Test, public testing::EngineFixture {
  protected:
    bool Send(const SDL_Event& e) { return layer.HandleEvent(e, viewport); }
    // Input must be handed over before the step, or the frame would run on the previous state.
    // Tests that look at key edges call BeforeFrame on its own and check before stepping.
    void Frame() {
        layer.BeforeFrame(engine(), viewport);
        Step();
    }
    // Chooses the mobile controller and its scheme in the engine's settings before the vehicle is
    // created, so that it is driven through the on-screen controls.
    platform::VehicleController& Drive(MobileInputScheme scheme) {
        auto& settings = platform::VehicleControllerSettings::Of(engine());
        settings.controllerType = platform::ControllerType::Mobile;
        settings.mobileInputScheme = scheme;
        return Create("Bus").AddComponent<platform::VehicleController>();
    }
    platform::Button& MakeButton(const std::string& name, platform::Rect rect) {
        auto& b = Create(name).AddComponent<platform::Button>(
            [&](platform::Button& button) { button.rect = rect; });
        // The name is captured by value because the listener outlives this call.
        b.onClick.AddListener([this, name] { pressed.push_back(name); });
        return b;
    }

    // The window has the size of the layout, so mouse pixels and layout units are the same numbers
    // in these tests.
    Viewport viewport = Viewport::Fit(1920, 1080);
    InputLayer layer;
    // Names of the clicked buttons in order, which shows both which button was pressed and that no
    // other was.
    std::vector<std::string> pressed;
};

TEST_F(InputLayerTest, KeysReachTheEngineAndTheDrivingControls) {
    EXPECT_TRUE(Send(KeyEvent(SDL_SCANCODE_W, true)));
    EXPECT_TRUE(Send(KeyEvent(SDL_SCANCODE_LEFT, true)));
    EXPECT_FALSE(Send(KeyEvent(SDL_SCANCODE_F1, true)));  // not the game's: the window's
    layer.BeforeFrame(engine(), viewport);
    // A reference, as is the mobile state below, so the later checks see the state after the
    // release without fetching it again.
    const platform::Input& input = engine().input();
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    EXPECT_TRUE(input.GetKey(Key::Left));
    EXPECT_EQ(input.driving().throttle, 1);
    EXPECT_EQ(input.driving().steering, -1);
    const auto& mobile = platform::VehicleControllerSettings::Of(engine()).mobile;
    EXPECT_TRUE(mobile.gas);  // the mobile schemes drive from the keys too
    EXPECT_TRUE(mobile.left);
    Step();
    Send(KeyEvent(SDL_SCANCODE_W, false));
    layer.BeforeFrame(engine(), viewport);
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_FALSE(mobile.gas);
}

TEST_F(InputLayerTest, TriggersReadBeforeEachFrameDriveTheVehicleProportionally) {
    // Captured by reference below, so changing or resetting it is seen at the next BeforeFrame, as
    // if the pad had gone.
    std::optional<PadTriggers> reading = PadTriggers{0.4f, 0.1f};
    layer.ReadTriggersWith([&] { return reading; });
    // Taken alone this event would give full throttle; the 0.4 below shows that the reading wins.
    Send(AxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));  // as a browser's pad sends it
    layer.BeforeFrame(engine(), viewport);
    EXPECT_FLOAT_EQ(engine().input().driving().throttle, 0.4f);
    EXPECT_FLOAT_EQ(engine().input().driving().brake, 0.1f);
    // No such pad: the window's own trigger events drive.
    reading.reset();
    Send(AxisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384));
    layer.BeforeFrame(engine(), viewport);
    EXPECT_NEAR(engine().input().driving().throttle, 0.5f, 1e-3);
}

TEST_F(InputLayerTest, OnScreenControlsWorkOnlyWhileAVehicleIsDrivenThroughThem) {
    const platform::Rect gas = OnScreenLayout::RectOf(OnScreenControl::Gas);
    // SDL's mouse positions are whole pixels. Cutting off the fraction moves the press by less
    // than one unit from the centre.
    const auto down = Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(gas.x), static_cast<int>(gas.y));
    Frame();
    EXPECT_FALSE(Send(down));  // a menu: the press goes to the widgets
    // Sent after a refused press too, so that the next press starts with the button up.
    Send(Mouse(SDL_MOUSEBUTTONUP, 0, 0));

    platform::VehicleController& bus = Drive(MobileInputScheme::Gyro);
    Frame();
    EXPECT_TRUE(Send(down));
    Frame();
    auto& settings = platform::VehicleControllerSettings::Of(engine());
    EXPECT_TRUE(settings.mobile.gas);
    // The layer turns the mouse into a pointer with an id of its own, so it can hold a control
    // just as a finger does.
    EXPECT_TRUE(layer.onScreen().HeldBy(PointerEvent::kMouse));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);  // the window lost: the controls let go
    Frame();
    EXPECT_FALSE(settings.mobile.gas);
    // Losing focus dropped the hold although no button-up came, so a new press must be able to
    // take the control again.
    Send(down);
    Frame();
    EXPECT_TRUE(settings.mobile.gas);

    engine().time().SetTimeScale(0);  // paused: the controls let go
    Frame();
    EXPECT_FALSE(settings.mobile.gas);
    engine().time().SetTimeScale(1);
    Send(Mouse(SDL_MOUSEBUTTONUP, 0, 0));
    // Stops the test here rather than dereferencing null in the lines below.
    ASSERT_NE(bus.rigid(), nullptr);
    bus.rigid()->SetKinematic(true);  // frozen under a second-chance offer
    Frame();
    EXPECT_FALSE(Send(down));
    Send(Mouse(SDL_MOUSEBUTTONUP, 0, 0));
    // Made movable again so that the external input alone is the reason for the next refusal.
    bus.rigid()->SetKinematic(false);
    bus.externalInput = true;  // the autopilot drives
    Frame();
    EXPECT_FALSE(Send(down));
}

TEST_F(InputLayerTest, TheMouseTiltsWhileItHoldsNoControl) {
    Drive(MobileInputScheme::Gyro);
    Frame();
    Send(Mouse(SDL_MOUSEMOTION, 480, 540));
    Frame();
    // From the mouse position: (480 - 960) / 960 = -0.5.
    EXPECT_FLOAT_EQ(engine().input().tilt(), -0.5f);
    const platform::Rect gas = OnScreenLayout::RectOf(OnScreenControl::Gas);
    Send(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(gas.x), static_cast<int>(gas.y)));
    // Moves the mouse while it holds the gas. The tilt must stay at the value from before the
    // press rather than follow the pointer.
    Send(Mouse(SDL_MOUSEMOTION, static_cast<int>(gas.x) + 20, static_cast<int>(gas.y)));
    Frame();
    EXPECT_FLOAT_EQ(engine().input().tilt(), -0.5f);  // pressing the gas does not steer
}

TEST_F(InputLayerTest, EscapeClosesWhatLiesOnTopFirstThenPressesTheTopmostBackButton) {
    MakeButton("PauseButton", {1850, 60, 100, 100});
    MakeButton("Next", {960, 900, 300, 100});  // not a way back
    platform::Button& resume = MakeButton("ResumeButton", {960, 500, 400, 100});
    // Puts a full-screen ad over the buttons, so the first Escape has something above them to
    // close. The clock passed to the network stands still at 0.
    backends::LocalAdNetwork::Config config;
    config.placements[1] = 0xff;
    auto& network = engine().Set<platform::Ads>(std::make_unique<backends::LocalAdNetwork>(
        config, engine().mainThread(), engine().log(), [] { return 0.0; }));
    network.Initialize(true);
    network.Tick();
    network.ShowInterstitial(1);
    // Press and release arrive within one frame, so both changes must be queued; the state at the
    // end of the frame alone would show no key down.
    auto escape = [&] {
        Send(KeyEvent(SDL_SCANCODE_ESCAPE, true));
        Send(KeyEvent(SDL_SCANCODE_ESCAPE, false));
        Frame();
    };
    // Four presses, each reaching one layer further: the first closes the ad and touches no
    // button, the second presses ResumeButton, the third falls through to PauseButton because the
    // other is no longer interactable, and the last finds PauseButton covered.
    escape();
    EXPECT_FALSE(network.fullScreenAd());
    EXPECT_TRUE(pressed.empty());
    escape();
    resume.interactable = false;
    escape();
    // A screen over the pause button: going back has nothing to press.
    Create("CountDown").AddComponent<platform::Image>([](platform::Image& i) {
        // Centred on the layout and as large as it, so it covers PauseButton in the corner as
        // well.
        i.rect = {960, 540, 1920, 1080};
    });
    escape();
    EXPECT_EQ(pressed, (std::vector<std::string>{"ResumeButton", "PauseButton"}));
}

TEST_F(InputLayerTest, CStepsTheChaseCameraThroughItsViewsAndBack) {
    auto& chase = Create("Main Camera").AddComponent<platform::ChaseCamera>();
    chase.distance = 10;
    chase.height = 2;
    std::vector<float> distances;
    for (int i = 0; i < 3; ++i) {
        // Each round needs a full press and release, since a key still held gives no new change.
        Send(KeyEvent(SDL_SCANCODE_C, true));
        Send(KeyEvent(SDL_SCANCODE_C, false));
        Frame();
        distances.push_back(chase.distance);
    }
    // Nearer, farther, then the starting distance again. The comparison is exact, so the views
    // must not build up rounding errors from one step to the next.
    EXPECT_EQ(distances, (std::vector<float>{6, 16, 10}));
    EXPECT_FLOAT_EQ(chase.height, 2);
}

}  // namespace
}  // namespace stunt::desktop
