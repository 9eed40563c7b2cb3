/*
 * Places the store object and the sound manager in a scene, and describes sound clips by name and
 * length alone. The manager's object also gets an audio source, and the manager receives its clips
 * through the configuring callback.
 */
#include "content/persistent_objects.h"

#include <memory>

#include "audio/sound_manager.h"
#include "core/data_storage.h"

namespace stunt::content {
// Each call makes a new clip, so two calls with the same name return different pointers.
platform::AudioClipPtr AuthoredClip(const char* name, float seconds) {
    return std::make_shared<platform::AudioClip>(platform::AudioClip{name, seconds});
}

void AddPersistentObjects(platform::Scene& scene) {
    scene.CreateObject("DataStorage").AddComponent<game::DataStorage>();
    platform::GameObject& sound = scene.CreateObject("SoundManager");
    sound.AddComponent<platform::AudioSource>();
    sound.AddComponent<game::SoundManager>([](game::SoundManager& m) {
        m.ButtonClip = AuthoredClip("button_click", 0.2f);
        m.Music = AuthoredClip("menu_music", 96.0f);
        m.GamePlayMusic = AuthoredClip("gameplay_music", 140.0f);
        m.LevelCompleteClip = AuthoredClip("level_complete", 8.0f);
        m.LevelFailClip = AuthoredClip("level_fail", 6.0f);
    });
}

}  // namespace stunt::content
