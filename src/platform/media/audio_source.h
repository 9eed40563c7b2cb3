#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace stunt::platform {

struct AudioClip {
    std::string name;
    float length = 1.0f;  // seconds
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Plays a clip. Sound runs in real time, unaffected by the time scale. Headless runs keep the
// state (what plays, how loud) for tests and the automation interface.
class AudioSource : public Component {
  public:
    using ListedAs = AudioSource;  // the sound front end reads every source each frame

    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever plays; kept in `oneShots` for a front end to mix.
    void PlayOneShot(AudioClipPtr one_shot, float volume_scale = 1.0f);
    bool isPlaying() const;

    struct OneShot {
        AudioClipPtr clip;
        float volume;
        double started_at;
    };
    std::vector<OneShot> oneShots;  // cleared by whoever consumes them
    int playCount() const { return play_count_; }

  private:
    bool playing_ = false;
    bool paused_ = false;
    bool awake_played_ = false;
    double started_at_ = 0;
    double paused_at_ = 0;
    int play_count_ = 0;
};

}  // namespace stunt::platform
