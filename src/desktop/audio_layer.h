#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/clip_synth.h"
#include "desktop/front_end_layer.h"
#include "desktop/mixer.h"
#include "platform/media/audio_source.h"
#include "platform/scene/ref.h"

namespace stunt::desktop {

// Plays the engine's audio sources through the computer's sound device. Each frame, after the
// engine has run, it carries what every source plays (clip, volume, pitch, loop, mute, playing)
// into the mixer and hands over the one-shots queued on them, which it then clears. The game
// already puts its saved music and effect volumes on the sources, so they are played as set.
// Without a device it logs one line and stays silent; the syncing goes on either way. When
// the device goes away (headphones unplugged), it opens the default one in its place.
class AudioLayer : public FrontEndLayer {
  public:
    enum class Output { Device, None };

    explicit AudioLayer(Output output = Output::Device);
    ~AudioLayer() override;
    AudioLayer(const AudioLayer&) = delete;
    AudioLayer& operator=(const AudioLayer&) = delete;

    bool HandleEvent(const SDL_Event& event, const Viewport& viewport) override;
    void Draw(platform::Engine& engine, const Viewport& viewport) override;
    void Sync(platform::Engine& engine);

    Mixer& mixer() { return mixer_; }
    bool deviceOpen() const { return device_ != 0; }
    std::uint32_t device() const { return device_; }

  private:
    struct Tracked {
        platform::Ref<platform::AudioSource> source;
        Mixer::SourceId id = 0;
        int playCount = 0;
        bool seen = false;
    };

    void OpenDevice();
    Tracked& Track(platform::AudioSource& source);
    void SyncSource(platform::AudioSource& source, Tracked& tracked, platform::Log& log);
    static void Fill(void* layer, std::uint8_t* stream, int bytes);

    Mixer mixer_;
    ClipSynth synth_;
    std::vector<Tracked> tracked_;
    Mixer::SourceId next_id_ = 1;
    bool subsystem_ = false;
    std::uint32_t device_ = 0;    // SDL's audio device id, 0 when none is open
    std::string silence_reason_;  // logged at the next sync
};

}  // namespace stunt::desktop
