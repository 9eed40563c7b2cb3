#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/control_schemes.h"
#include "desktop/control_schemes_device.h"
#include "desktop/front_end_layer.h"
#include "platform/scene/ref.h"

namespace stunt::platform {
class Button;
class ChaseCamera;
}  // namespace stunt::platform

namespace stunt::desktop {

// The player's keyboard, gamepad, mouse and fingers as the engine's input: keys, the driving
// controls, the raw state of the mobile schemes (the on-screen pedals, arrows and wheel, drawn
// while a vehicle is driven through them) and the tilt. Escape (or the gamepad's Start or B) goes
// back: it closes an ad or a service window, else presses the topmost back, close or pause
// button. C (or the gamepad's Y) changes the camera view.
class InputLayer : public FrontEndLayer {
  public:
    InputLayer();
    ~InputLayer() override;
    InputLayer(const InputLayer&) = delete;
    InputLayer& operator=(const InputLayer&) = delete;

    bool HandleEvent(const SDL_Event& event, const Viewport& viewport) override;
    void BeforeFrame(platform::Engine& engine, const Viewport& viewport) override;
    void Draw(platform::Engine& engine, const Viewport& viewport) override;

    // True while a vehicle is driven through a mobile scheme and nothing lies over the game.
    static bool OnScreenControlsLive(platform::Engine& engine);
    // True while the player drives a vehicle and nothing lies over the game: the keys and the
    // pad are the vehicle's then, not the menus'.
    static bool VehicleDriven(platform::Engine& engine);
    // The button that going back presses: the topmost one with a back name that a tap at its
    // centre would press.
    static platform::Button* BackButton(platform::Engine& engine);
    static void GoBack(platform::Engine& engine);

    const OnScreenControls& onScreen() const { return on_screen_; }

    // Where the triggers' travel comes from when the window's events tell only pressed or not
    // (a browser's pad): asked before every frame; empty while no such pad is plugged in.
    using TriggerReader = std::function<std::optional<PadTriggers>()>;
    void ReadTriggersWith(TriggerReader reader) { read_triggers_ = std::move(reader); }

  private:
    struct Pad;

    void OpenPad(int device_index);
    void ClosePad(std::int32_t instance);
    void NextView(platform::Engine& engine);

    DeviceControls device_;
    TriggerReader read_triggers_;
    OnScreenControls on_screen_;
    platform::MobileInputScheme scheme_ = platform::MobileInputScheme::TouchScreen;
    float lock_angle_ = 270;
    bool live_ = false;  // as of the last frame: window events arrive between frames
    float mouse_x_ = 960;
    std::unique_ptr<Pad> pad_;
    bool subsystems_ = false;
    // The chase camera's own distance and height, kept while C steps through views of it.
    platform::Ref<platform::ChaseCamera> chase_;
    float chase_distance_ = 0;
    float chase_height_ = 0;
    std::size_t chase_view_ = 0;
};

}  // namespace stunt::desktop
