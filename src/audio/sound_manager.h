#pragma once

#include "platform/media/audio_source.h"
#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/static_registry.h"

namespace stunt::game {

class VehicleAudio;

// The one music player of the whole run: the first manager survives scene loads, copies in
// later scenes remove themselves. Every frame it picks the music by scene and level outcome;
// it also owns the effect source (on the main camera) and the vehicle's engine sound.
class SoundManager : public platform::Component {
  public:
    static platform::Ref<SoundManager> instance;

    platform::Ref<platform::AudioSource> SoundSource;
    platform::Ref<platform::AudioSource> MusicSource;
    platform::AudioClipPtr ButtonClip;  // optional
    platform::AudioClipPtr Music;
    platform::AudioClipPtr GamePlayMusic;
    platform::AudioClipPtr LevelCompleteClip;
    platform::AudioClipPtr LevelFailClip;
    platform::Ref<platform::Slider> music_slider;  // registered by SoundSlider
    platform::Ref<platform::Slider> sound_slider;  // registered by SoundSlider

    // The kept manager; on first use, the first manager in the loaded scenes.
    static SoundManager* Instance();
    // The driven vehicle's engine sound, when a vehicle is being driven.
    static VehicleAudio* PlayerAudio();

    void OnCreate() override;
    void Update() override;

    // The game's own name for the set-up step; not the engine's Start.
    void _Start();  // NOLINT(bugprone-reserved-identifier,bugprone-virtual-near-miss)
    void ButtonPress();
    void LevelComplete();
    void LevelFail();
    void MusicHandling(bool value);
    void SoundHandling(bool value);

  private:
    void FindSoundSource();

    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
