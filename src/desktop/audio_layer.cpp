#include "desktop/audio_layer.h"

#include <SDL.h>

#include <algorithm>
#include <type_traits>

#include "platform/scene/engine.h"

namespace stunt::desktop {
namespace {

static_assert(std::is_same_v<SDL_AudioDeviceID, std::uint32_t>, "the header holds SDL's device id");

constexpr Uint16 kDeviceFrames = 1024;  // about 21 ms a buffer: short enough for a click

}  // namespace

AudioLayer::AudioLayer(Output output) : mixer_(ClipSynth::kSampleRate) {
    if (output == Output::Device) OpenDevice();
}

AudioLayer::~AudioLayer() {
    // Closing waits for a running callback, so the mixer is never used after this.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioLayer::OpenDevice() {
    if (!subsystem_) subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) {
        silence_reason_ = std::string("Sound: no audio (") + SDL_GetError() + "); playing silently";
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = ClipSynth::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mixer::kChannels;
    wanted.samples = kDeviceFrames;
    wanted.callback = &AudioLayer::Fill;
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the device takes, the mixer stays as it is.
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        silence_reason_ =
            std::string("Sound: no audio device (") + SDL_GetError() + "); playing silently";
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

bool AudioLayer::HandleEvent(const SDL_Event& event, const Viewport& /*viewport*/) {
    if (event.type != SDL_AUDIODEVICEREMOVED || event.adevice.iscapture != 0 || device_ == 0 ||
        event.adevice.which != device_)
        return false;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    OpenDevice();
    return false;  // other layers may want to know too
}

void AudioLayer::Fill(void* layer, std::uint8_t* stream, int bytes) {
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * Mixer::kChannels);
    static_cast<AudioLayer*>(layer)->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

void AudioLayer::Draw(platform::Engine& engine, const Viewport& /*viewport*/) {
    Sync(engine);
}

void AudioLayer::Sync(platform::Engine& engine) {
    if (!silence_reason_.empty()) {
        engine.log().Info(silence_reason_);
        silence_reason_.clear();
    }
    for (Tracked& t : tracked_)
        t.seen = false;
    // Hidden sources too: their queued one-shots must be cleared, not saved up for later.
    engine.ForEachListed<platform::AudioSource>(
        [&](platform::AudioSource& source) { SyncSource(source, Track(source), engine.log()); });
    std::erase_if(tracked_, [this](const Tracked& t) {
        if (!t.seen) mixer_.Remove(t.id);  // its source was destroyed
        return !t.seen;
    });
}

AudioLayer::Tracked& AudioLayer::Track(platform::AudioSource& source) {
    for (Tracked& t : tracked_) {
        if (t.source.get() == &source) return t;
    }
    // Counted as already played: a source first seen starts its voice from the beginning.
    tracked_.push_back({platform::Ref<platform::AudioSource>(source), next_id_++,
                        source.playCount() - static_cast<int>(source.oneShots.size())});
    return tracked_.back();
}

void AudioLayer::SyncSource(platform::AudioSource& source, Tracked& tracked, platform::Log& log) {
    tracked.seen = true;
    const bool live = source.isActiveAndEnabled();
    VoiceSettings settings;
    settings.clip = source.clip ? synth_.Get(*source.clip, log) : nullptr;
    settings.volume = source.volume;
    settings.pitch = source.pitch;
    settings.loop = source.loop;
    settings.mute = source.mute;
    settings.playing = source.isPlaying();
    mixer_.Update(tracked.id, settings);

    // Play() and PlayOneShot() both count as plays: what the one-shots leave were restarts.
    const int plays = source.playCount() - tracked.playCount;
    if (plays > static_cast<int>(source.oneShots.size())) mixer_.Restart(tracked.id);
    for (const platform::AudioSource::OneShot& shot : source.oneShots) {
        if (live && shot.clip)
            mixer_.PlayOneShot(tracked.id, synth_.Get(*shot.clip, log), shot.volume);
    }
    source.oneShots.clear();
    tracked.playCount = source.playCount();
}

}  // namespace stunt::desktop
