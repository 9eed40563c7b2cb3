/*
 * Checks a software mixer by its output samples and by the voice list it reports, with no audio
 * device involved. The helpers build clips whose samples are known in advance, either a constant
 * level or a ramp, so the expected output can be worked out by hand. A test hands settings to a
 * Mixer through Update, then pulls frames through Render. Rendering is what moves the voices on,
 * so successive renders on one mixer continue in time and their order matters. Each test or table
 * case starts with a mixer of its own.
 */
#include "desktop/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace stunt::desktop {
namespace {

PcmClipPtr MakeClip(std::vector<float> samples, int rate = 48000, std::string name = "clip") {
    return std::make_shared<PcmClip>(PcmClip{std::move(name), rate, std::move(samples)});
}

// The default 4800 frames outlast the longest render made of such a clip here, 1016 frames, so
// even a voice that does not loop never runs out by accident.
PcmClipPtr Constant(float value, std::size_t frames = 4800) {
    return MakeClip(std::vector<float>(frames, value));
}

// Frame i holds i / frames: every output value tells where the voice read.
PcmClipPtr Ramp(std::size_t frames, int rate = 48000) {
    // Ten frames give 0, 0.1 and so on up to 0.9. Frame 0 is itself zero, so a single first sample
    // cannot tell a voice at its start from silence.
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(i) / static_cast<float>(frames);
    return MakeClip(std::move(samples), rate, "ramp");
}

// The left channel of the next `frames` frames; the right one must be the same.
std::vector<float> Render(Mixer& mixer, std::size_t frames) {
    // The 99 filler is far out of range, so a sample that Mix leaves unwritten, or adds to instead
    // of overwriting, shows up in the comparisons.
    std::vector<float> stereo(frames * Mixer::kChannels, 99.0f);
    mixer.Mix(stereo.data(), frames);
    std::vector<float> left(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        left[f] = stereo[f * 2];
        // EXPECT rather than ASSERT, because the fatal kind needs a function that returns void.
        EXPECT_EQ(stereo[f * 2], stereo[f * 2 + 1]) << "frame " << f;
    }
    return left;
}

// Pitch, mute and playing keep their VoiceSettings defaults; tests that need others change the
// returned copy before Update.
VoiceSettings Playing(PcmClipPtr clip, float volume = 1.0f, bool loop = false) {
    VoiceSettings s;
    s.clip = std::move(clip);
    s.volume = volume;
    s.loop = loop;
    return s;
}

TEST(Mixer, PlaysAtTheSourceVolumeAndSilencesMutedOrOddValues) {
    struct Case {
        const char* what;
        float volume;
        bool mute;
        float expected;
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{"full", 1.0f, false, 0.5f}, Case{"half", 0.5f, false, 0.25f},
                         Case{"silent", 0.0f, false, 0.0f}, Case{"muted", 1.0f, true, 0.0f},
                         Case{"above one", 3.0f, false, 0.5f}, Case{"negative", -1, false, 0},
                         Case{"not a number", kNaN, false, 0.0f}}) {
        SCOPED_TRACE(c.what);
        Mixer mixer;
        VoiceSettings s = Playing(Constant(0.5f), c.volume);
        s.mute = c.mute;
        mixer.Update(1, s);
        // The level must be right from frame 0: a new source starts at its volume with no fade in.
        // Volume 3 counts as 1, giving 0.5, while negative and NaN volumes count as 0.
        for (float v : Render(mixer, 64))
            ASSERT_FLOAT_EQ(v, c.expected);
    }
}

// Volume changes, pauses, removals, restarts and new clips all glide over a few milliseconds:
// no step that the ear hears as a click.
TEST(Mixer, ChangesGlideWithoutAStep) {
    const PcmClipPtr loud = Constant(0.8f);
    struct Case {
        const char* what;
        std::function<void(Mixer&)> change;
        float after;
    };
    const Case cases[] = {
        {"silenced", [&](Mixer& m) { m.Update(1, Playing(loud, 0.0f, true)); }, 0},
        {"paused",
         [&](Mixer& m) {
             VoiceSettings paused = Playing(loud, 1.0f, true);
             paused.playing = false;
             m.Update(1, paused);
         },
         0},
        {"removed", [](Mixer& m) { m.Remove(1); }, 0},
        {"restarted", [](Mixer& m) { m.Restart(1); }, 0.8f},
        {"new clip", [](Mixer& m) { m.Update(1, Playing(Constant(0.8f), 1.0f, true)); }, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer mixer;
        mixer.Update(1, Playing(loud, 1.0f, true));
        // The voice has to be sounding before the change, or there would be nothing to glide from.
        Render(mixer, 16);
        c.change(mixer);
        const std::vector<float> out = Render(mixer, 1000);
        // The first frame after the change must still be near the old level, so even a removed
        // source sounds on briefly.
        EXPECT_NEAR(out.front(), 0.8f, 0.05f);
        // At no more than 0.02 a frame, going from 0.8 to silence takes at least 40 frames; the
        // 1000 rendered leave ample room to settle.
        for (std::size_t f = 1; f < out.size(); ++f)
            ASSERT_LE(std::abs(out[f] - out[f - 1]), 0.02f) << "frame " << f;
        EXPECT_NEAR(out.back(), c.after, 1e-4);
    }
}

TEST(Mixer, LoopingVoicesWrapAndOthersEndAtTheirLastFrame) {
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        Mixer mixer;
        mixer.Update(1, Playing(Ramp(10), 1.0f, loop));
        const std::vector<float> out = Render(mixer, 25);
        for (std::size_t f = 0; f < out.size(); ++f) {
            // Frame 13 is 0.3 when looping, as 13 % 10 = 3, and 0 when played once.
            const float expected = loop || f < 10 ? 0.1f * static_cast<float>(f % 10) : 0.0f;
            ASSERT_NEAR(out[f], expected, 1e-5) << "frame " << f;
        }
        EXPECT_EQ(mixer.Voices().at(0).ended, !loop);
    }
}

// Pitch and a clip's own rate both set how fast the voice reads; between frames it
// interpolates, and a loop reads from its last frame into its first.
TEST(Mixer, ResamplesByPitchAndClipRate) {
    struct Case {
        float pitch;
        int clip_rate;
        // Clip frames read per output frame: pitch times clip rate over 48000, so 1.5 at 96000
        // gives 3. Pitch is held between 0 and 4, hence 0 for -1 and 4 for 10.
        double step;
    };
    for (const Case c :
         {Case{1, 48000, 1}, Case{2, 48000, 2}, Case{0.5f, 48000, 0.5}, Case{1, 24000, 0.5},
          Case{1.5f, 96000, 3}, Case{0, 48000, 0}, Case{-1, 48000, 0}, Case{10, 48000, 4}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at " << c.clip_rate);
        Mixer mixer;
        VoiceSettings s = Playing(Ramp(8, c.clip_rate), 1.0f, true);
        s.pitch = c.pitch;
        mixer.Update(1, s);
        const std::vector<float> out = Render(mixer, 12);
        for (std::size_t f = 0; f < out.size(); ++f) {
            const double at = std::fmod(static_cast<double>(f) * c.step, 8.0);
            const double here = std::floor(at) / 8;
            const double next = std::floor(at) + 1 < 8 ? here + 1.0 / 8 : 0.0;
            // With step 0.5, frame 5 reads at 2.5, halfway between 0.25 and 0.375, so 0.3125 is
            // expected.
            const double expected = here + (next - here) * (at - std::floor(at));
            ASSERT_NEAR(out[f], expected, 1e-5) << "frame " << f;
        }
    }
}

TEST(Mixer, MutedVoicesKeepTimeAndPausedOnesHoldTheirPlace) {
    Mixer mixer;
    const PcmClipPtr ramp = Ramp(100);
    VoiceSettings muted = Playing(ramp);
    muted.mute = true;
    VoiceSettings paused = Playing(ramp);
    paused.playing = false;
    mixer.Update(1, muted);
    mixer.Update(2, paused);
    for (float v : Render(mixer, 30))
        ASSERT_EQ(v, 0.0f);
    EXPECT_DOUBLE_EQ(mixer.Voices().at(0).position, 30);
    EXPECT_DOUBLE_EQ(mixer.Voices().at(1).position, 0);

    mixer.Update(1, Playing(ramp));  // unmuted: it plays on from where it got to
    mixer.Remove(2);
    ASSERT_EQ(mixer.Voices().size(), 1u);
    EXPECT_DOUBLE_EQ(mixer.Voices().at(0).position, 30);
    // Only a sound above zero is asked for, not the ramp's 0.3, since volume changes glide.
    EXPECT_GT(Render(mixer, 1).at(0), 0.0f);
}

TEST(Mixer, ANewClipStartsFromItsBeginningAndRestartRewinds) {
    Mixer mixer;
    PcmClipPtr ramp = Ramp(100);
    mixer.Update(1, Playing(ramp));
    Render(mixer, 40);
    mixer.Update(1, Playing(ramp, 0.9f));  // same clip: it plays on
    EXPECT_DOUBLE_EQ(mixer.Voices().at(0).position, 40);
    // Equal samples in a new PcmClip still count as a new clip: the pointer decides, not the
    // contents.
    mixer.Update(1, Playing(Ramp(100)));
    EXPECT_DOUBLE_EQ(mixer.Voices().at(0).position, 0);
    Render(mixer, 20);
    mixer.Restart(1);
    EXPECT_DOUBLE_EQ(mixer.Voices().at(0).position, 0);
}

// A one-shot plays once over the source at the source's volume times its own scale, outlives
// its source, and is gone once it has ended.
TEST(Mixer, OneShotsPlayOverTheirSourceAndEnd) {
    Mixer mixer;
    const VoiceSettings hum = Playing(Constant(0.2f), 0.5f, true);
    mixer.Update(7, hum);
    mixer.PlayOneShot(7, Constant(0.4f, 10), 0.5f);
    std::vector<float> out = Render(mixer, 20);
    // The hum gives 0.2 * 0.5 = 0.1 and the one-shot 0.4 * 0.5 * 0.5 = 0.1; by frame 15 the
    // ten-frame one-shot is over.
    EXPECT_FLOAT_EQ(out[0], 0.1f + 0.1f);
    EXPECT_FLOAT_EQ(out[15], 0.1f);
    mixer.Update(7, hum);
    ASSERT_EQ(mixer.Voices().size(), 1u);  // the ended one-shot is dropped

    mixer.PlayOneShot(7, Constant(0.4f, 2000), 1.0f);
    mixer.Remove(7);
    out = Render(mixer, 2010);
    // The one-shot keeps its source's volume after the removal: 0.4 * 0.5 * 1 = 0.2.
    EXPECT_NEAR(out[1500], 0.2f, 1e-5);  // the source's voice has faded out
    EXPECT_NEAR(out[2005], 0.0f, 1e-6);
    mixer.PlayOneShot(99, Constant(0.4f, 10), 1.0f);  // no such source: full volume
    EXPECT_FLOAT_EQ(Render(mixer, 1).at(0), 0.4f);
}

TEST(Mixer, LoudVoicesTogetherStayWithinFullScale) {
    Mixer mixer;
    // The offsets of 10 and 20 keep the ids apart, making nine sources. Their sum is 3 * 0.8 - 6 *
    // 0.8 = -2.4, which must be limited to -1.
    for (Mixer::SourceId id = 1; id <= 3; ++id) {
        mixer.Update(id, Playing(Constant(0.8f)));
        mixer.Update(id + 10, Playing(Constant(-0.8f)));
        mixer.Update(id + 20, Playing(Constant(-0.8f)));
    }
    for (float v : Render(mixer, 8))
        ASSERT_EQ(v, -1.0f);
}

}  // namespace
}  // namespace stunt::desktop
