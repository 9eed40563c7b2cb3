#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "desktop/mixer.h"
#include "platform/media/audio_source.h"
#include "platform/services/log.h"

namespace stunt::desktop {

// Makes the game's sounds from their clip names, so the game ships no audio files: the menu and
// gameplay music loops, the level-complete and fail jingles, the click, the engine tone whose
// pitch the vehicle sets from its speed, the garage ambience and the ramp's whir. Every clip is
// mono at kSampleRate, starts and ends where it can loop without a click, and peaks below full
// scale. The same name always gives the same samples.
class ClipSynth {
  public:
    static constexpr int kSampleRate = 48000;

    static bool Knows(std::string_view name);
    // `seconds` is the length the game gives the clip: one-off sounds (jingles, the click, the
    // ramp) take it within sensible bounds, loops keep their own length. An unknown name gives
    // a short plain tone.
    static PcmClip Generate(std::string_view name, float seconds);

    // The sound of a game clip, made on first use and kept for the run. A name without a
    // generator is logged once.
    PcmClipPtr Get(const platform::AudioClip& clip, platform::Log& log);

  private:
    std::unordered_map<std::string, PcmClipPtr> made_;
};

}  // namespace stunt::desktop
