#pragma once

#include "audio/sound_enum.h"
#include "platform/scene/component.h"

namespace stunt::game {

// Keeps the audio source on its own object at the saved volume, every frame. Effect sounds of
// the level run go quiet while the run is paused or over, unless OnlyInGamePlay is cleared.
class ApplySound : public platform::Component {
  public:
    soundEnum SoundType = soundEnum::Music;
    bool OnlyInGamePlay = true;

    void Update() override;
};

}  // namespace stunt::game
