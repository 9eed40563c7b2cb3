/*
 * Keeps playback as flags and real-time stamps; nothing here advances as the sound plays.
 * isPlaying works out the end from the elapsed time, so playing_ stays true after a clip has run
 * out.
 */
#include "platform/media/audio_source.h"

#include "platform/scene/engine.h"

namespace stunt::platform {

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::Play() {
    playing_ = true;
    paused_ = false;
    started_at_ = engine().time().realtimePrecise();
    ++play_count_;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    paused_at_ = engine().time().realtimePrecise();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Shifting the start by the length of the pause keeps paused time out of the elapsed time:
    // started at 10, paused at 12 and resumed at 15 gives a start of 13, so 2 seconds have played.
    started_at_ += engine().time().realtimePrecise() - paused_at_;
}

void AudioSource::PlayOneShot(AudioClipPtr one_shot, float volume_scale) {
    if (!one_shot) return;
    oneShots.push_back({std::move(one_shot), volume_scale, engine().time().realtimePrecise()});
    ++play_count_;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_ || !isActiveAndEnabled()) return false;
    if (loop || !clip) return playing_;
    double elapsed = engine().time().realtimePrecise() - started_at_;
    // Pitch scales playback speed: a 3-second clip at pitch 1.5 ends after 2 real seconds.
    return elapsed * static_cast<double>(pitch) < static_cast<double>(clip->length);
}

}  // namespace stunt::platform
