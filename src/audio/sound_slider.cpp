/*
 * Links one slider to one saved volume in both directions. Being shown registers the slider with
 * the manager and sets it to the saved value; moving it saves the new value and applies it to the
 * sources at once.
 */
#include "audio/sound_slider.h"

#include "audio/sound_manager.h"
#include "audio/vehicle_audio.h"
#include "core/data_storage.h"
#include "platform/media/widgets.h"
#include "platform/scene/game_object.h"

namespace stunt::game {

void SoundSlider::OnCreate() {
    if (auto* slider = GetComponent<platform::Slider>()) {
        // The listener belongs to the slider and may be called after this component is gone, so it
        // holds a checked reference instead of a bare `this`.
        platform::Ref<SoundSlider> self(this);
        slider->onValueChanged.AddListener([self](float) {
            if (self) self->ControlVolume();
        });
    }
}

void SoundSlider::OnEnable() {
    // The kept manager: a copy in this scene is about to remove itself, and a slider registered
    // there would go dead with it.
    SM = SoundManager::Instance();
    auto* slider = GetComponent<platform::Slider>();
    if (Slidertype == soundEnum::Audio) {
        // Registered before its value is set, because ControlVolume reads the slider through the
        // manager.
        if (SM) SM->sound_slider = slider;
        if (slider) slider->SetValue(DataStorage::SoundVolume());
    } else {
        if (SM) SM->music_slider = slider;
        if (slider) slider->SetValue(DataStorage::MusicVolume());
    }
}

void SoundSlider::ControlVolume() {
    if (!SM) return;
    if (Slidertype == soundEnum::Audio) {
        if (!SM->sound_slider) return;
        DataStorage::SoundVolume(SM->sound_slider->value());
        // Read back from the storage, so what is heard is the volume as stored.
        float volume = DataStorage::SoundVolume();
        if (SM->SoundSource) SM->SoundSource->volume = volume;
        if (VehicleAudio* player = SoundManager::PlayerAudio()) player->SetAudioVolume(volume);
    } else if (Slidertype == soundEnum::Music) {
        if (!SM->music_slider) return;
        DataStorage::MusicVolume(SM->music_slider->value());
        if (SM->MusicSource) SM->MusicSource->volume = DataStorage::MusicVolume();
    }
}

}  // namespace stunt::game
