/*
 * Measures synthesised clips as raw samples: each named clip is generated, then its length,
 * loudness, peak, loop seam and repeatability are checked. An unknown name goes through Get
 * instead, which keeps what it made and logs once. The engine clip is also played through a Mixer
 * at several pitches, where counting sign changes stands in for measuring the frequency.
 */
#include "desktop/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/mixer.h"

namespace stunt::desktop {
namespace {

// Yardstick for the seam: the jump from the last sample back to the first may be no larger than
// the largest step inside the clip. Fewer than two samples give 0.
float LargestStep(const std::vector<float>& s) {
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
}

// Sums in double so that many tiny squares are not lost to rounding. An empty vector gives 0/0, a
// NaN, which fails the loudness check.
double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// Every clip the game's content names: its length, that it is heard, never clips, loops
// without a click at the seam (the music source loops even the jingles) and is the same on
// every run.
TEST(ClipSynth, MakesEveryClipOfTheGameAudibleSeamlessAndBelowFullScale) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float asked;
        double seconds;
    };
    // The third figure is the length that comes back, not the one asked for: 1000 seconds of
    // level_complete end at 12, and a NaN or negative request still gives a short clip.
    for (const Case c :
         {Case{"menu_music", 96, 9.6}, Case{"gameplay_music", 140, 7.5},
          Case{"level_complete", 8, 8}, Case{"level_fail", 6, 6}, Case{"button_click", 0.2f, 0.2},
          Case{"engine", 1, 0.5}, Case{"garage_ambience", 30, 4}, Case{"ramp_move", 1, 1},
          Case{"level_complete", 1000, 12}, Case{"button_click", kNaN, 0.03},
          Case{"ramp_move", -3, 0.4}}) {
        SCOPED_TRACE(testing::Message() << c.name << " asked " << c.asked);
        ASSERT_TRUE(ClipSynth::Knows(c.name));
        const PcmClip clip = ClipSynth::Generate(c.name, c.asked);
        const std::vector<float>& s = clip.samples;
        EXPECT_EQ(clip.name, c.name);
        EXPECT_EQ(clip.sampleRate, ClipSynth::kSampleRate);
        EXPECT_NEAR(clip.seconds(), c.seconds, 1e-3);
        EXPECT_GT(Rms(s), 0.01);
        float peak = 0;
        for (float v : s) {
            // Checked per sample because std::max(peak, NaN) returns peak, so a NaN would slip
            // past the peak check.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 0.6f);
        EXPECT_LE(std::abs(s.front() - s.back()), LargestStep(s));
        EXPECT_EQ(ClipSynth::Generate(c.name, c.asked).samples, s);
    }
}

TEST(ClipSynth, AnUnknownNameGetsAShortToneAndOneLogLine) {
    EXPECT_FALSE(ClipSynth::Knows("horn"));
    platform::Log log;
    log.SetSink({});
    ClipSynth synth;
    const platform::AudioClip horn{"horn", 3};
    const PcmClipPtr first = synth.Get(horn, log);
    EXPECT_EQ(synth.Get(horn, log), first);  // made once, kept
    EXPECT_NEAR(first->seconds(), 0.25, 1e-3);
    EXPECT_GT(Rms(first->samples), 0.01);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines().at(0).text.find("'horn'"), std::string::npos);

    synth.Get(platform::AudioClip{"engine", 1}, log);
    EXPECT_EQ(log.Lines().size(), 1u);  // known names are made without a word
}

// Loops the clip for 48000 frames of interleaved output and compares each left sample with the one
// a frame earlier, hence the stride of 2.
int SignChangesInASecond(const PcmClipPtr& clip, float pitch) {
    Mixer mixer;
    VoiceSettings s;
    s.clip = clip;
    s.pitch = pitch;
    s.loop = true;
    mixer.Update(1, s);
    std::vector<float> out(std::size_t{48000} * Mixer::kChannels);
    mixer.Mix(out.data(), 48000);
    int changes = 0;
    for (std::size_t i = 2; i < out.size(); i += 2)
        changes += (out[i] >= 0) != (out[i - 2] >= 0) ? 1 : 0;
    return changes;
}

// The vehicle moves its engine source's pitch with the speed; the tone must follow in step.
TEST(ClipSynth, TheEngineToneFollowsItsSourcesPitch) {
    const auto engine = std::make_shared<const PcmClip>(ClipSynth::Generate("engine", 1));
    const int at_one = SignChangesInASecond(engine, 1.0f);
    EXPECT_GT(at_one, 100);
    for (const float pitch : {0.7f, 1.9f}) {
        SCOPED_TRACE(pitch);
        // The tolerance is 8 percent of the expected count: 200 changes at pitch 1 would allow 380
        // ± 30.4 at 1.9.
        EXPECT_NEAR(SignChangesInASecond(engine, pitch), pitch * at_one, 0.08 * pitch * at_one);
    }
}

}  // namespace
}  // namespace stunt::desktop
