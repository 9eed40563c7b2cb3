/*
 * Gathers keyboard, gamepad, mouse and on-screen controls into the engine's input once a frame.
 * HandleEvent only records what happens between frames, in device_, on_screen_ and mouse_x_.
 * BeforeFrame passes that on to the engine, refreshes the scheme, lock angle and live flag that
 * the next events and Draw use, and then acts on a back or view press. Back closes the topmost
 * thing it can, and a view press switches the camera. Draw shows the on-screen controls only while
 * a vehicle can be driven with them.
 */
#include "desktop/input_layer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "desktop/ad_overlay.h"
#include "desktop/service_windows.h"
#include "desktop/widget_draw.h"
#include "desktop/widget_layer.h"
#include "platform/media/widgets.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "presentation/camera_control.h"

namespace stunt::desktop {

using platform::Color;
using platform::MobileInputScheme;
using platform::VehicleControllerSettings;

namespace {

// The buttons that take the player one step back, as the game names them.
constexpr std::array<std::string_view, 15> kBackNames = {"Back",
                                                         "BackButton",
                                                         "Cancel",
                                                         "Cencle",
                                                         "Close",
                                                         "CloseNoVideo",
                                                         "CloseUnlockDialog",
                                                         "DoubleNoThanks",
                                                         "RateUsClose",
                                                         "WatchVideoClose",
                                                         "RespawnWatchVideoClose",
                                                         "ReHealthWatchVideoClose",
                                                         "ResumeButton",
                                                         "PauseButton",
                                                         "ExitButton"};

// Chase camera views as shares of its own distance and height: as made, close, high.
constexpr std::array<std::pair<float, float>, 3> kChaseViews = {
    {{1.0f, 1.0f}, {0.6f, 0.7f}, {1.6f, 1.8f}}};

// The wheel has no caption, since DrawWheel paints it instead of a labelled block.
const char* Caption(OnScreenControl control) {
    switch (control) {
        case OnScreenControl::Gas:
            return "GAS";
        case OnScreenControl::Brake:
            return "BRAKE";
        case OnScreenControl::Handbrake:
            return "HAND";
        case OnScreenControl::Left:
            return "<";
        case OnScreenControl::Right:
            return ">";
        case OnScreenControl::Wheel:
            break;
    }
    return "";
}

void DrawWheel(WidgetPainter& painter, float angle, bool held) {
    const platform::Vec2 c = OnScreenLayout::WheelCentre();
    const float r = OnScreenLayout::WheelRadius();
    const float alpha = held ? 0.85f : 0.6f;
    painter.Ring(c, r * 0.9f, {0.9f, 0.9f, 0.95f, alpha}, 28);
    painter.Disc(c, r * 0.22f, {0.25f, 0.25f, 0.3f, alpha});
    // A spoke at the top shows how far the wheel is turned.
    const float rad = angle * platform::kDegToRad;
    // The angle is in degrees, and y grows downwards: 0 gives (0, -1), straight up, and 90 gives
    // (1, 0), to the right. So a positive angle turns the spoke clockwise.
    const platform::Vec2 dir{std::sin(rad), -std::cos(rad)};
    const platform::Vec2 side{-dir.y, dir.x};
    const float w = r * 0.08f;
    painter.Triangle({c.x + side.x * w, c.y + side.y * w},
                     {c.x + dir.x * r * 0.9f, c.y + dir.y * r * 0.9f},
                     {c.x - side.x * w, c.y - side.y * w}, {1, 0.6f, 0.1f, alpha});
}

}  // namespace

// The gamepad played with, closed with it.
struct InputLayer::Pad {
    explicit Pad(SDL_GameController* opened) : controller(opened) {}
    ~Pad() { SDL_GameControllerClose(controller); }
    // A copy would close the same controller twice.
    Pad(const Pad&) = delete;
    Pad& operator=(const Pad&) = delete;

    SDL_GameController* controller;
};

// subsystems_ is true only when SDL started both subsystems here, so the destructor stops just
// what this object started.
InputLayer::InputLayer() {
    // Only with a window up: tests and headless runs feed events of their own.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        subsystems_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0;
}

InputLayer::~InputLayer() {
    pad_.reset();  // before its subsystem stops
    // SDL counts the starts of a subsystem, so this gives back only this layer's own.
    if (subsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Plays with one pad at a time: while one is open, others that are plugged in are passed over. The
// index is SDL's device index, which is not the instance id that ClosePad gets.
void InputLayer::OpenPad(int device_index) {
    if (pad_ || !SDL_IsGameController(device_index)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) return;
    pad_ = std::make_unique<Pad>(controller);
    // SDL leaves a controller's sensors off until asked. Without this no motion events arrive and
    // SensorTilt stays empty.
    if (SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL))
        SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE);
}

// The removal event carries an instance id, so it is compared with the open pad's; unplugging some
// other pad changes nothing.
void InputLayer::ClosePad(std::int32_t instance) {
    if (!pad_ ||
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_->controller)) != instance)
        return;
    pad_.reset();
    // No further events come from a pad that is gone, so a trigger held while it was unplugged
    // would otherwise stay pulled.
    device_.ForgetPad();
}

bool InputLayer::HandleEvent(const SDL_Event& event, const Viewport& viewport) {
    // A device event names its pad in one field with two meanings: a device index when added, an
    // instance id when removed.
    if (event.type == SDL_CONTROLLERDEVICEADDED) OpenPad(event.cdevice.which);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) ClosePad(event.cdevice.which);
    device_.Handle(event);
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        on_screen_.ReleaseAll();  // a release outside the window may never arrive
    // The game's keys are the game's: Escape goes back in it rather than closing the window.
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
        return DeviceControls::KeyOf(event.key.keysym.scancode).has_value();
    const std::optional<PointerEvent> pointer = PointerEvent::From(event, viewport);
    if (!pointer) return false;
    // The live flag, scheme and lock angle are those of the last BeforeFrame. While the controls
    // are not live the event is not consumed and stays free for the layers after this one.
    const bool taken = live_ && on_screen_.Handle(*pointer, scheme_, lock_angle_);
    // The mouse tilts only while it holds no on-screen control, so pressing the gas with it
    // does not also steer.
    if (pointer->id == PointerEvent::kMouse && !on_screen_.HeldBy(PointerEvent::kMouse))
        mouse_x_ = pointer->x;
    return taken;
}

// The order matters: key changes first, then the driving values and settings, and last the back
// and view actions, which may change the scene that the earlier steps read.
void InputLayer::BeforeFrame(platform::Engine& engine, const Viewport& /*viewport*/) {
    platform::Input& input = engine.input();
    bool back = false;
    bool next_view = false;
    // Replayed in order rather than read as held state, so that a key pressed and let go between
    // two frames still reaches the engine as both. Gamepad buttons that stand for Escape or C
    // arrive here too.
    for (const auto& [key, down] : device_.TakeKeyChanges()) {
        if (down) {
            input.Press(key);
            back = back || key == platform::Key::Escape;
            next_view = next_view || key == platform::Key::C;
        } else {
            input.Release(key);
        }
    }
    if (read_triggers_) {
        // Must come before Driving, which reads the triggers. An empty reading leaves the values
        // from the events in place.
        if (const std::optional<PadTriggers> triggers = read_triggers_())
            device_.SetTriggers(*triggers);
    }
    const platform::DrivingControls driving = device_.Driving();
    input.driving() = driving;

    VehicleControllerSettings& settings = VehicleControllerSettings::Of(engine);
    scheme_ = settings.mobileInputScheme;
    lock_angle_ = settings.steeringWheelLockAngle;
    live_ = OnScreenControlsLive(engine);
    // A control held when the game pauses or a window opens would otherwise still be held when
    // driving goes on.
    if (!live_) on_screen_.ReleaseAll();
    const bool wheel_held = on_screen_.Holds(OnScreenControl::Wheel);
    // Replaces the whole mobile input each frame. The on-screen controls get real time, which a
    // changed time scale does not slow down.
    settings.mobile = MergeDevice(on_screen_.Read(engine.time().unscaledDeltaTime()), driving,
                                  settings, wheel_held);
    input.SetTilt(
        PickTilt(driving, device_.SensorTilt(), TiltFromMouse(mouse_x_), settings.tiltSensitivity));
    // Only presses set these flags, so holding a key acts once. Several presses within one frame
    // also count as one.
    if (back) GoBack(engine);
    if (next_view) NextView(engine);
}

void InputLayer::Draw(platform::Engine& /*engine*/, const Viewport& viewport) {
    if (!live_) return;
    // The background list puts the controls behind all ImGui windows.
    WidgetPainter painter(*ImGui::GetBackgroundDrawList(), viewport, nullptr);
    for (OnScreenControl control :
         {OnScreenControl::Gas, OnScreenControl::Brake, OnScreenControl::Handbrake,
          OnScreenControl::Left, OnScreenControl::Right}) {
        if (!OnScreenLayout::Shows(scheme_, control)) continue;
        const bool held = on_screen_.Holds(control);
        const platform::Rect rect = OnScreenLayout::RectOf(control);
        painter.Block(rect, held ? Color{1, 0.6f, 0.1f, 0.8f} : Color{0.1f, 0.1f, 0.15f, 0.5f}, 24);
        painter.Frame(rect, {1, 1, 1, 0.7f}, 3, 24);
        painter.Label(Caption(control), rect, 40, {1, 1, 1, 0.9f});
    }
    // Drawn apart from the loop because it needs its angle and is round rather than a captioned
    // block.
    if (OnScreenLayout::Shows(scheme_, OnScreenControl::Wheel))
        DrawWheel(painter, on_screen_.wheelAngle(), on_screen_.Holds(OnScreenControl::Wheel));
}

bool InputLayer::OnScreenControlsLive(platform::Engine& engine) {
    const VehicleControllerSettings& settings = VehicleControllerSettings::Of(engine);
    return settings.controllerType == platform::ControllerType::Mobile && VehicleDriven(engine);
}

// True when at least one vehicle would answer to the controls now. A time scale of 0, an open
// service window or a full-screen ad rules that out before any vehicle is looked at.
bool InputLayer::VehicleDriven(platform::Engine& engine) {
    if (engine.time().timeScale() <= 0 || ServiceWindows::Open(engine)) return false;
    if (auto* network = AdOverlay::NetworkOf(engine); network && network->fullScreenAd())
        return false;
    bool driven = false;
    engine.ForEachListed<platform::VehicleController>([&](platform::VehicleController& vehicle) {
        // A frozen vehicle (a second-chance offer is open over it) cannot be driven.
        const platform::Rigidbody* body = vehicle.rigid();
        // The visit goes on over all vehicles, so the flag keeps an earlier yes. A vehicle without
        // a body is not taken as frozen.
        driven = driven || (vehicle.isActiveAndEnabled() && !vehicle.externalInput &&
                            vehicle.engineRunning && !(body && body->isKinematic()));
    });
    return driven;
}

// Searches from the last collected widget to the first, so of several matching buttons the later
// one wins. Null when none has a known name, can be pressed and is uncovered.
platform::Button* InputLayer::BackButton(platform::Engine& engine) {
    const auto widgets = WidgetLayer::Collect(engine);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        auto* button = dynamic_cast<platform::Button*>(it->get());
        if (!button || !button->CanPress()) continue;
        const std::string& name = button->gameObject().name();
        if (std::find(kBackNames.begin(), kBackNames.end(), name) == kBackNames.end()) continue;
        // Only one the player could tap now: not under a screen shown over it.
        const platform::Rect& r = button->rect;
        if (WidgetPointer::ControlOf(WidgetPointer::TopAt(widgets, r.x, r.y)) == button)
            return button;
    }
    return nullptr;
}

void InputLayer::GoBack(platform::Engine& engine) {
    // One press takes one step: a closed ad leaves the service windows open, and a closed service
    // window leaves the game's own button unpressed.
    if (AdOverlay::CloseFullScreen(engine) || ServiceWindows::CloseTop(engine)) return;
    if (platform::Button* button = BackButton(engine)) button->Press();
}

void InputLayer::NextView(platform::Engine& engine) {
    // The game's own view switch where the scene has one.
    if (auto* views = engine.FindObjectOfType<game::vantor::CameraControl>()) {
        views->ChangeView();
        return;
    }
    auto* chase = engine.FindObjectOfType<platform::ChaseCamera>();
    if (!chase) return;
    // A camera not seen before, as after a scene change, has its distance and height noted before
    // they are altered. The views are shares of these, so repeated switching does not add up.
    if (chase_.get() != chase) {
        chase_ = chase;
        chase_distance_ = chase->distance;
        chase_height_ = chase->height;
        chase_view_ = 0;
    }
    // View 0 is the camera as made, so the first press goes to the close one. With a distance of 6
    // and a height of 2, presses give 3.6 and 1.4, then 9.6 and 3.6, then 6 and 2 again.
    chase_view_ = (chase_view_ + 1) % kChaseViews.size();
    chase->distance = chase_distance_ * kChaseViews[chase_view_].first;
    chase->height = chase_height_ * kChaseViews[chase_view_].second;
}

}  // namespace stunt::desktop
