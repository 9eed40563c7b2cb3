#pragma once

#include "audio/sound_enum.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace stunt::game {

class SoundManager;

// A volume slider (on an object with a Slider). It registers with the sound manager whenever it
// is shown, and saves and applies its volume when moved: it wires its own value-changed event
// to ControlVolume at creation, so scenes need not.
class SoundSlider : public platform::Component {
  public:
    soundEnum Slidertype = soundEnum::Music;
    platform::Ref<SoundManager> SM;

    void OnCreate() override;
    void OnEnable() override;

    void ControlVolume();
};

}  // namespace stunt::game
