#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stunt::desktop {

// A mono sound at its own sample rate, ready to mix.
struct PcmClip {
    std::string name;
    int sampleRate = 48000;
    std::vector<float> samples;

    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

using PcmClipPtr = std::shared_ptr<const PcmClip>;

// What one audio source asks of its voice.
struct VoiceSettings {
    PcmClipPtr clip;
    float volume = 1.0f;  // 0 to 1
    float pitch = 1.0f;   // playback speed; 2 is an octave up
    bool loop = false;
    bool mute = false;
    bool playing = true;  // false holds the voice where it is (paused)
};

// One voice as the mixer sees it, for the front end's tests and diagnostics.
struct VoiceView {
    std::uint64_t source = 0;
    std::string clip;
    VoiceSettings settings;
    double position = 0;  // in the clip's frames
    bool oneShot = false;
    bool ended = false;
};

// Mixes the voices of the audio sources (one per source, plus their one-shots) into
// interleaved stereo floats. The main thread changes voices while the audio thread mixes; both
// hold one lock for a short while, and mixing allocates nothing, so the device never waits on
// the heap.
class Mixer {
  public:
    static constexpr int kChannels = 2;
    using SourceId = std::uint64_t;

    explicit Mixer(int output_rate = 48000);

    // Creates the source's voice on first use; later calls change it and keep its place,
    // except that a different clip starts from its beginning.
    void Update(SourceId source, const VoiceSettings& settings);
    // Plays the source's clip again from its beginning.
    void Restart(SourceId source);
    // Stops the source's voice. Its one-shots play on to their end.
    void Remove(SourceId source);
    // Plays a clip once at the source's volume times volume_scale, over what the source plays.
    void PlayOneShot(SourceId source, PcmClipPtr clip, float volume_scale);

    // Writes `frames` stereo frames (overwriting `out`), advancing every voice.
    void Mix(float* out, std::size_t frames);

    std::vector<VoiceView> Voices() const;
    int outputRate() const { return output_rate_; }

  private:
    struct Voice {
        SourceId source = 0;
        VoiceSettings settings;
        double position = 0;
        float gain = 0;  // follows the target gain in small steps, so changes do not click
        float last = 0;  // the value it added to the output last
        float volumeScale = 1.0f;
        bool oneShot = false;
        bool ended = false;
    };

    Voice* Find(SourceId source);
    static float TargetGain(const Voice& voice);
    void Cut(Voice& voice);
    void MixVoice(Voice& voice, float* out, std::size_t frames) const;
    void MixTail(float* out, std::size_t frames);
    void DropEndedOneShots();

    int output_rate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    float tail_ = 0;  // what cut voices left, fading out
};

}  // namespace stunt::desktop
