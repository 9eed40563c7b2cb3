/*
 * Sums the playing voices into a stereo buffer, each with its own position, speed and gain.
 * Callers change voices through Update, Restart, Remove and PlayOneShot, and Mix advances them
 * under the same mutex. That mutex is not recursive, so the private helpers expect it to be held
 * already and must not lock it. A voice that is interrupted hands its last output value to the
 * shared tail_, which Mix fades out, so the waveform does not jump.
 */
#include "desktop/mixer.h"

#include <algorithm>
#include <cmath>

namespace stunt::desktop {
namespace {

constexpr float kMaxPitch = 4.0f;
constexpr float kRampSeconds = 0.005f;  // a volume change takes this long: no click, no lag
constexpr float kTailSeconds = 0.002f;  // what a cut voice leaves fades out this fast

// Negative, zero and NaN values all mean "nothing": they must never reach the output.
float Clamped(float value, float high) {
    return value > 0 ? std::min(value, high) : 0.0f;
}

// Linear interpolation between neighbouring frames; a loop's last frame leads into its first.
float SampleAt(const std::vector<float>& samples, double position, bool loop) {
    // The position must be at least 0 and below the sample count, which MixVoice ensures. At 2.25
    // the result is a quarter of the way from samples[2] to samples[3].
    const auto index = static_cast<std::size_t>(position);
    const float a = samples[index];
    const float b = index + 1 < samples.size() ? samples[index + 1] : (loop ? samples[0] : 0.0f);
    return a + (b - a) * static_cast<float>(position - static_cast<double>(index));
}

}  // namespace

Mixer::Mixer(int output_rate) : output_rate_(output_rate > 0 ? output_rate : 48000) {}

// Skips one-shots, which carry their source's id too. The pointer is good only until voices_ grows
// or shrinks.
Mixer::Voice* Mixer::Find(SourceId source) {
    for (Voice& v : voices_) {
        if (v.source == source && !v.oneShot) return &v;
    }
    return nullptr;
}

float Mixer::TargetGain(const Voice& voice) {
    if (voice.settings.mute) return 0.0f;
    return Clamped(voice.settings.volume, 1.0f) * Clamped(voice.volumeScale, 1.0f);
}

void Mixer::Update(SourceId source, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    DropEndedOneShots();
    Voice* voice = Find(source);
    if (!voice) {
        voices_.push_back(Voice{source, settings});
        // A new voice starts at its target gain, so the attack of the sound is not softened by the
        // ramp.
        voices_.back().gain = TargetGain(voices_.back());
    } else {
        if (voice->settings.clip != settings.clip) {
            // Cut must run while the voice still holds the value it last put out. A pause keeps
            // the position, so playing resumes there and ramps up from silence.
            Cut(*voice);
            voice->position = 0;
            voice->ended = false;
        } else if (voice->settings.playing && !settings.playing) {
            Cut(*voice);
        }
        voice->settings = settings;
    }
    // One-shots follow their source's volume, pitch and mute, as they play through it.
    for (Voice& v : voices_) {
        if (v.oneShot && v.source == source) {
            v.settings.volume = settings.volume;
            v.settings.pitch = settings.pitch;
            v.settings.mute = settings.mute;
        }
    }
}

void Mixer::Restart(SourceId source) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = Find(source)) {
        Cut(*voice);
        voice->position = 0;
        voice->ended = false;
    }
}

void Mixer::Remove(SourceId source) {
    std::lock_guard lock(mutex_);
    // The voice is about to be erased, so its last value has to move to the tail first.
    if (Voice* voice = Find(source)) Cut(*voice);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source && !v.oneShot; });
}

void Mixer::PlayOneShot(SourceId source, PcmClipPtr clip, float volume_scale) {
    std::lock_guard lock(mutex_);
    DropEndedOneShots();
    Voice shot;
    shot.source = source;
    // A source without a voice leaves the defaults, volume and pitch 1. The shot plays even if its
    // source is paused.
    if (const Voice* owner = Find(source)) shot.settings = owner->settings;
    shot.settings.clip = std::move(clip);
    shot.settings.loop = false;
    shot.settings.playing = true;
    shot.volumeScale = volume_scale;
    shot.oneShot = true;
    shot.gain = TargetGain(shot);
    voices_.push_back(std::move(shot));
}

void Mixer::Cut(Voice& voice) {
    // The output goes on from the value the voice left and fades from there, instead of
    // jumping; the voice itself comes back in from silence.
    tail_ += voice.last;
    voice.last = 0;
    voice.gain = 0;
}

void Mixer::DropEndedOneShots() {
    // Mix only marks one-shots as ended; they are erased here, on the thread that calls Update or
    // PlayOneShot, so mixing never frees a voice.
    std::erase_if(voices_, [](const Voice& v) { return v.oneShot && v.ended; });
}

void Mixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * kChannels, 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (Voice& voice : voices_)
            MixVoice(voice, out, frames);
        MixTail(out, frames);
    }
    // Several loud voices can add up past full scale; the device must not wrap them around.
    for (std::size_t i = 0; i < frames * kChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::MixTail(float* out, std::size_t frames) {
    if (tail_ == 0) return;
    // At 48000 Hz the time constant is 96 frames, after which about 37% of the tail is left. Below
    // one millionth it is set to zero, so later calls return at once.
    const float fade = std::exp(-1.0f / (kTailSeconds * static_cast<float>(output_rate_)));
    for (std::size_t f = 0; f < frames; ++f) {
        out[f * kChannels] += tail_;
        out[f * kChannels + 1] += tail_;
        tail_ *= fade;
    }
    if (std::abs(tail_) < 1e-6f) tail_ = 0;
}

void Mixer::MixVoice(Voice& voice, float* out, std::size_t frames) const {
    const VoiceSettings& s = voice.settings;
    if (!s.playing || voice.ended || !s.clip || s.clip->samples.empty()) return;
    const std::vector<float>& samples = s.clip->samples;
    const auto length = static_cast<double>(samples.size());
    // Clip frames per output frame: a 44100 Hz clip at pitch 2 on a 48000 Hz output moves 1.8375
    // frames each time.
    const double step = static_cast<double>(Clamped(s.pitch, kMaxPitch)) * s.clip->sampleRate /
                        static_cast<double>(output_rate_);
    const float target = TargetGain(voice);
    // The largest gain change per frame: 1/240 at 48000 Hz, so going from silence to full volume
    // takes 240 frames.
    const float ramp = 1.0f / (kRampSeconds * static_cast<float>(output_rate_));
    for (std::size_t f = 0; f < frames; ++f) {
        voice.gain += std::clamp(target - voice.gain, -ramp, ramp);
        const float value = SampleAt(samples, voice.position, s.loop) * voice.gain;
        voice.last = value;
        out[f * kChannels] += value;
        out[f * kChannels + 1] += value;
        voice.position += step;
        if (voice.position < length) continue;
        if (!s.loop) {
            voice.ended = true;
            // The clip ran out by itself, so a later Restart or Remove must not add its last value
            // to the tail.
            voice.last = 0;
            return;
        }
        // The remainder keeps the fraction of a frame, so a loop does not drift in pitch. It also
        // covers a step longer than the whole clip, where subtracting the length once could leave
        // the position out of range.
        voice.position = std::fmod(voice.position, length);
    }
}

std::vector<VoiceView> Mixer::Voices() const {
    std::lock_guard lock(mutex_);
    std::vector<VoiceView> views;
    for (const Voice& v : voices_) {
        views.push_back({v.source, v.settings.clip ? v.settings.clip->name : std::string(),
                         v.settings, v.position, v.oneShot, v.ended});
    }
    return views;
}

}  // namespace stunt::desktop
