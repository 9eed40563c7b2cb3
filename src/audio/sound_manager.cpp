/*
 * Keeps a single manager across scenes and derives the music from the scene's name and the level
 * flags. Update works out the wanted clip and volume each frame and restarts the source only when
 * the clip differs. Effects go through the main camera's source, which is looked up again after
 * its scene is gone. The engine sound is reached through whichever VehicleAudio is found at that
 * moment.
 */
#include "audio/sound_manager.h"

#include "audio/vehicle_audio.h"
#include "core/data_storage.h"
#include "platform/media/camera.h"
#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

// Compared with the active scene's name; under any other name the menu music plays.
constexpr const char* kGamePlayScene = "GamePlay";

}  // namespace

platform::Ref<SoundManager> SoundManager::instance;

const platform::StaticRegistry::Join SoundManager::statics_{
    {"SoundManager.instance", instance},
};

SoundManager* SoundManager::Instance() {
    return platform::CachedInstance(instance);
}

VehicleAudio* SoundManager::PlayerAudio() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine ? engine->FindObjectOfType<VehicleAudio>() : nullptr;
}

void SoundManager::OnCreate() {
    // Must come before _Start, which compares `instance` with this object: were it still empty,
    // even the first manager would destroy itself.
    Instance();
    _Start();
}

void SoundManager::_Start() {  // NOLINT(bugprone-virtual-near-miss): see the header
    if (instance.get() == this) {
        engine().MarkPersistent(gameObject());
    } else {
        // The method goes on after this, so a copy still completes its set-up; Update keeps it
        // silent.
        engine().Destroy(gameObject());
    }
    if (music_slider) music_slider->SetValue(DataStorage::MusicVolume());
    if (sound_slider) sound_slider->SetValue(DataStorage::SoundVolume());
    MusicSource = GetComponent<platform::AudioSource>();
    FindSoundSource();
    if (MusicSource) {
        MusicSource->loop = true;
        MusicSource->volume = DataStorage::MusicVolume();
        MusicSource->clip = Music;
    }
    if (SoundSource) SoundSource->volume = DataStorage::SoundVolume();
}

void SoundManager::FindSoundSource() {
    platform::Camera* camera = platform::Camera::Main(engine());
    SoundSource = camera ? camera->GetComponent<platform::AudioSource>() : nullptr;
}

void SoundManager::Update() {
    // A copy waiting for its removal must not start a second music track.
    if (instance.get() != this) return;
    if (!SoundSource) FindSoundSource();  // the main camera went with its scene
    if (!MusicSource) return;

    float m = DataStorage::MusicVolume();
    platform::AudioClipPtr clip = Music;
    float volume = m;
    if (engine().activeScene().name() == kGamePlayScene) {
        bool complete = DataStorage::level_complete;
        bool failed = DataStorage::Level_Fail;
        // Both flags set, or neither, counts as a level in progress and falls to the last branch.
        // For a saved volume of 0.6, completion plays at 0.3, failure and pause at 0.6, and
        // driving at 0.4.
        if (complete && !failed) {
            clip = LevelCompleteClip;
            volume = m * 0.5f;
        } else if (failed && !complete) {
            clip = LevelFailClip;
        } else {
            clip = GamePlayMusic;
            // Quieter while driving than in the pause menu.
            volume = DataStorage::IsPause ? m : m / 1.5f;
        }
    }

    // Without this test the track would start over every frame.
    if (MusicSource->clip != clip) {
        MusicSource->clip = clip;
        MusicSource->Stop();  // a new choice starts from its beginning
    }
    MusicSource->volume = volume;
    // Starts the clip chosen above, and also restarts music that stopped for another reason.
    if (!MusicSource->isPlaying()) MusicSource->Play();
}

void SoundManager::ButtonPress() {
    if (ButtonClip && SoundSource) SoundSource->PlayOneShot(ButtonClip);
}

void SoundManager::LevelComplete() {
    SoundHandling(false);
}

void SoundManager::LevelFail() {
    SoundHandling(false);
}

void SoundManager::MusicHandling(bool value) {
    if (MusicSource) MusicSource->volume = value ? DataStorage::MusicVolume() : 0.0f;
}

// Changes the engine sound alone; SoundSource keeps its volume, so button clicks do not depend on
// it.
void SoundManager::SoundHandling(bool value) {
    if (VehicleAudio* player = PlayerAudio())
        player->SetAudioVolume(value ? DataStorage::SoundVolume() : 0.0f);
}

}  // namespace stunt::game
