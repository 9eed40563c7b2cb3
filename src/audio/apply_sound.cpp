/*
 * Reads the saved volume anew each frame instead of listening for changes, so a moved slider or a
 * pause is heard from the next Update.
 */
#include "audio/apply_sound.h"

#include "core/data_storage.h"
#include "platform/media/audio_source.h"
#include "platform/scene/game_object.h"

namespace stunt::game {

void ApplySound::Update() {
    auto* source = GetComponent<platform::AudioSource>();
    if (!source) return;
    switch (SoundType) {
        case soundEnum::Music:
            source->volume = DataStorage::MusicVolume();
            break;
        case soundEnum::Audio: {
            bool halted =
                DataStorage::level_complete || DataStorage::Level_Fail || DataStorage::IsPause;
            // With OnlyInGamePlay false, the saved volume applies even during a pause.
            source->volume = OnlyInGamePlay && halted ? 0.0f : DataStorage::SoundVolume();
            break;
        }
        default:
            break;
    }
}

}  // namespace stunt::game
