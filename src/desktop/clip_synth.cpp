#include "desktop/clip_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace stunt::desktop {
namespace {

constexpr double kRate = ClipSynth::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kHighestPartial = 16000.0;  // harmonics above this would only alias

double Hz(int midi_note) {
    return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0);
}

// How one instrument sounds: the strengths of its harmonics and its envelope.
struct Timbre {
    std::vector<float> harmonics;
    double attack = 0.005;  // seconds to full strength
    double decay = 1e9;     // seconds for the strength to fall to 1/e
    double release = 0.05;  // seconds to silence after the note's length
};

// A note whose frequency glides (exponentially) from `hz` to `to_hz` over its length; a plain
// note keeps to_hz at 0.
struct Note {
    double at = 0;
    double length = 0.1;
    double hz = 440;
    float amplitude = 1;
    double to_hz = 0;
};

// A clip being drawn. A loop's canvas wraps: tails that run past the end sound at the start,
// so the loop joins without a seam. Other canvases drop what runs past their end.
class Canvas {
  public:
    Canvas(double seconds, bool wraps)
        : samples_(static_cast<std::size_t>(std::max(1.0, std::round(seconds * kRate)))),
          wraps_(wraps) {}

    void Play(const Timbre& timbre, const Note& note);
    void Noise(double at, double decay, float amplitude);
    // A sine over the whole clip; for a seamless loop, give it whole cycles per clip length.
    void Sine(double hz, float amplitude, double phase);
    // Strength that rises and falls `hz` times a second, by `depth` (0 to 1).
    void Swell(double hz, float depth);
    PcmClip Finish(std::string_view name, float peak);

  private:
    void Add(std::size_t index, double value);
    static double Envelope(const Timbre& timbre, double t, double length);

    std::vector<float> samples_;
    bool wraps_;
    std::uint32_t seed_ = 0x2545f491u;  // fixed: the same name makes the same samples
};

void Canvas::Add(std::size_t index, double value) {
    if (index >= samples_.size()) {
        if (!wraps_) return;
        index %= samples_.size();
    }
    samples_[index] += static_cast<float>(value);
}

double Canvas::Envelope(const Timbre& timbre, double t, double length) {
    const double rise = std::min(1.0, t / timbre.attack);
    const double fall = t < length ? 1.0 : std::max(0.0, 1.0 - (t - length) / timbre.release);
    return rise * fall;  // the decay is applied as the note plays
}

void Canvas::Play(const Timbre& timbre, const Note& note) {
    const auto start = static_cast<std::size_t>(std::round(note.at * kRate));
    const auto count = static_cast<std::size_t>((note.length + timbre.release) * kRate);
    const double target = note.to_hz > 0 ? note.to_hz : note.hz;
    const double glide = std::pow(target / note.hz, 1.0 / (note.length * kRate));
    const double fade = std::exp(-1.0 / (timbre.decay * kRate));
    double hz = note.hz;
    double strength = note.amplitude;
    // The phase as a point turning on the unit circle: no sine per sample unless it glides.
    double x = 1;
    double y = 0;
    double turn_cos = std::cos(kTwoPi * hz / kRate);
    double turn_sin = std::sin(kTwoPi * hz / kRate);
    for (std::size_t i = 0; i < count; ++i) {
        // Harmonic h from the one below by sin((h+1)p) = 2 cos(p) sin(hp) - sin((h-1)p).
        double previous = 0;
        double current = y;
        double sum = 0;
        for (std::size_t h = 0; h < timbre.harmonics.size(); ++h) {
            if (hz * static_cast<double>(h + 1) > kHighestPartial) break;
            sum += timbre.harmonics[h] * current;
            const double next = 2 * x * current - previous;
            previous = current;
            current = next;
        }
        const double t = static_cast<double>(i) / kRate;
        Add(start + i, strength * Envelope(timbre, t, note.length) * sum);
        strength *= fade;
        const double next_x = x * turn_cos - y * turn_sin;
        y = x * turn_sin + y * turn_cos;
        x = next_x;
        if (glide != 1.0 && t < note.length) {
            hz *= glide;
            turn_cos = std::cos(kTwoPi * hz / kRate);
            turn_sin = std::sin(kTwoPi * hz / kRate);
        }
    }
}

void Canvas::Noise(double at, double decay, float amplitude) {
    const auto start = static_cast<std::size_t>(std::round(at * kRate));
    const auto count = static_cast<std::size_t>(decay * 6 * kRate);
    for (std::size_t i = 0; i < count; ++i) {
        seed_ = seed_ * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed_ >> 8) / (1 << 23) - 1.0;
        const double t = static_cast<double>(i) / kRate;
        const double fade_out = 1.0 - static_cast<double>(i) / static_cast<double>(count);
        Add(start + i,
            amplitude * white * std::min(1.0, t / 0.001) * std::exp(-t / decay) * fade_out);
    }
}

void Canvas::Sine(double hz, float amplitude, double phase) {
    // A point turning on the unit circle: two multiplications a sample instead of a sine.
    const double turn_cos = std::cos(kTwoPi * hz / kRate);
    const double turn_sin = std::sin(kTwoPi * hz / kRate);
    double x = std::cos(phase);
    double y = std::sin(phase);
    for (float& sample : samples_) {
        sample += amplitude * static_cast<float>(y);
        const double next_x = x * turn_cos - y * turn_sin;
        y = x * turn_sin + y * turn_cos;
        x = next_x;
    }
}

void Canvas::Swell(double hz, float depth) {
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const double wave = 0.5 + 0.5 * std::sin(kTwoPi * hz * static_cast<double>(i) / kRate);
        samples_[i] *= static_cast<float>(1.0 - depth * wave);
    }
}

PcmClip Canvas::Finish(std::string_view name, float peak) {
    if (!wraps_) {
        // A one-off sound may still loop on a music source: it must end where it began, at 0.
        const std::size_t fade = std::min<std::size_t>(samples_.size(), 480);
        for (std::size_t i = 0; i < fade; ++i)
            samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    float loudest = 0;
    for (float s : samples_)
        loudest = std::max(loudest, std::abs(s));
    if (loudest > 0) {
        for (float& s : samples_)
            s *= peak / loudest;
    }
    return PcmClip{std::string(name), ClipSynth::kSampleRate, std::move(samples_)};
}

// ---------------------------------------------------------------- instruments

const Timbre kPad{{1.0f, 0.35f, 0.12f, 0.05f}, 0.25, 8.0, 0.6};
const Timbre kPluck{{1.0f, 0.5f, 0.25f, 0.12f}, 0.004, 0.28, 0.15};
const Timbre kBass{{1.0f, 0.6f, 0.35f, 0.2f, 0.1f}, 0.004, 0.3, 0.06};
const Timbre kLead{{1.0f, 0.45f, 0.3f, 0.2f, 0.12f, 0.08f}, 0.004, 0.16, 0.06};
const Timbre kBell{{1.0f, 0.0f, 0.4f, 0.0f, 0.2f}, 0.003, 0.6, 0.4};
const Timbre kKick{{1.0f}, 0.002, 0.12, 0.05};
const Timbre kWhir{{1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.15f}, 0.12, 1e9, 0.35};
const Timbre kPlain{{1.0f}, 0.01, 1e9, 0.01};

struct Chord {
    int bass;
    std::array<int, 3> tones;
};

// Four bars of four beats, one chord a bar; the beat is a whole number of samples, so the loop
// length is exact.
struct Song {
    double beat;
    std::array<Chord, 4> chords;
    double seconds() const { return beat * 16; }
};

void Pads(Canvas& canvas, const Song& song, float amplitude) {
    for (std::size_t bar = 0; bar < 4; ++bar) {
        for (int tone : song.chords[bar].tones)
            canvas.Play(kPad, {song.beat * 4 * bar, song.beat * 4, Hz(tone), amplitude});
    }
}

// The chord's tones and the octave above its root, in a pattern of `per_beat` notes a beat.
void Arpeggio(Canvas& canvas, const Song& song, const Timbre& timbre, int per_beat,
              float amplitude) {
    constexpr std::array<int, 8> kPattern{0, 1, 2, 3, 2, 1, 2, 1};
    const double step = song.beat / per_beat;
    for (std::size_t bar = 0; bar < 4; ++bar) {
        const Chord& chord = song.chords[bar];
        const std::array<int, 4> tones{chord.tones[0] + 12, chord.tones[1] + 12,
                                       chord.tones[2] + 12, chord.tones[0] + 24};
        for (int n = 0; n < 4 * per_beat; ++n) {
            const int tone =
                tones[static_cast<std::size_t>(kPattern[static_cast<std::size_t>(n) % 8])];
            canvas.Play(timbre, {song.beat * 4 * bar + step * n, step, Hz(tone), amplitude});
        }
    }
}

void Bass(Canvas& canvas, const Song& song, int per_bar, float amplitude) {
    const double step = song.beat * 4 / per_bar;
    for (std::size_t bar = 0; bar < 4; ++bar) {
        for (int n = 0; n < per_bar; ++n)
            canvas.Play(kBass, {song.beat * 4 * bar + step * n, step * 0.8,
                                Hz(song.chords[bar].bass), amplitude});
    }
}

void Drums(Canvas& canvas, const Song& song) {
    for (int beat = 0; beat < 16; ++beat) {
        const double at = song.beat * beat;
        canvas.Play(kKick, {at, 0.12, 140, 0.9f, 45});
        canvas.Noise(at + song.beat / 2, 0.012, 0.12f);  // hi-hat on the off-beat
        if (beat % 2 == 1) {
            canvas.Noise(at, 0.05, 0.25f);  // snare
            canvas.Play(kKick, {at, 0.06, 220, 0.25f, 180});
        }
    }
}

// ---------------------------------------------------------------- clips

// Calm, at 100 beats a minute: C, A minor, F, G.
PcmClip MenuMusic(float /*seconds*/) {
    const Song song{
        0.6, {{{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}}}}};
    Canvas canvas(song.seconds(), true);
    Pads(canvas, song, 0.25f);
    Arpeggio(canvas, song, kPluck, 2, 0.3f);
    Bass(canvas, song, 2, 0.45f);
    return canvas.Finish("menu_music", 0.5f);
}

// Driving, at 128 beats a minute: A minor, F, C, G.
PcmClip GameplayMusic(float /*seconds*/) {
    const Song song{
        0.46875,
        {{{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}}}};
    Canvas canvas(song.seconds(), true);
    Pads(canvas, song, 0.12f);
    Arpeggio(canvas, song, kLead, 4, 0.16f);
    Bass(canvas, song, 8, 0.4f);
    Drums(canvas, song);
    return canvas.Finish("gameplay_music", 0.5f);
}

double OneOffLength(float seconds, double shortest, double longest) {
    return std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), shortest, longest)
                                  : shortest;
}

// A rising arpeggio into a held major chord, then quiet until the clip's end.
PcmClip LevelComplete(float seconds) {
    Canvas canvas(OneOffLength(seconds, 2.5, 12), false);
    const std::array<int, 4> rise{72, 76, 79, 84};
    for (std::size_t i = 0; i < rise.size(); ++i)
        canvas.Play(kBell, {0.13 * static_cast<double>(i), i + 1 < rise.size() ? 0.13 : 0.9,
                            Hz(rise[i]), 0.5f});
    for (int tone : {60, 64, 67, 72})
        canvas.Play(kPad, {0.39, 1.3, Hz(tone), 0.2f});
    return canvas.Finish("level_complete", 0.6f);
}

// Falling steps onto a low minor chord.
PcmClip LevelFail(float seconds) {
    Canvas canvas(OneOffLength(seconds, 2.5, 12), false);
    const std::array<int, 4> fall{67, 66, 65, 64};
    for (std::size_t i = 0; i < fall.size(); ++i)
        canvas.Play(kLead, {0.32 * static_cast<double>(i), i + 1 < fall.size() ? 0.3 : 1.0,
                            Hz(fall[i]), 0.5f, i + 1 < fall.size() ? 0 : Hz(63)});
    for (int tone : {40, 52, 55, 59})
        canvas.Play(kPad, {0.96, 1.2, Hz(tone), 0.18f});
    return canvas.Finish("level_fail", 0.6f);
}

PcmClip Click(float seconds) {
    Canvas canvas(OneOffLength(seconds, 0.03, 0.5), false);
    canvas.Play(Timbre{{1.0f, 0.3f}, 0.0005, 0.01, 0.005}, {0, 0.025, 1800, 1.0f});
    canvas.Noise(0, 0.002, 0.4f);
    return canvas.Finish("button_click", 0.5f);
}

// Half a second of a rough tone: 80 Hz with its harmonics, a 40 Hz rumble and 20 firings a
// second, all whole cycles per loop. The vehicle's pitch moves it up with the speed.
PcmClip EngineTone(float /*seconds*/) {
    Canvas canvas(0.5, true);
    for (int h = 1; h <= 10; ++h)
        canvas.Sine(80.0 * h, 1.0f / static_cast<float>(h), h % 2 ? 0.0 : std::numbers::pi);
    canvas.Sine(40, 0.5f, 0);
    canvas.Swell(20, 0.4f);
    return canvas.Finish("engine", 0.4f);
}

// A soft hum of lights and air: mains hum and a cloud of quiet partials, four seconds a loop.
PcmClip GarageAmbience(float /*seconds*/) {
    constexpr double kLoop = 4.0;
    Canvas canvas(kLoop, true);
    canvas.Sine(50, 0.5f, 0);
    canvas.Sine(100, 0.25f, 1);
    canvas.Sine(150, 0.12f, 2);
    std::uint32_t seed = 12345;
    for (int i = 0; i < 48; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double hz = 200.0 + static_cast<double>(seed % 7200) / kLoop;  // whole cycles
        canvas.Sine(hz, static_cast<float>(0.06 * std::sqrt(200.0 / hz)), seed % 628 / 100.0);
    }
    canvas.Swell(1.0 / kLoop, 0.3f);
    return canvas.Finish("garage_ambience", 0.25f);
}

// A moving ramp's motor winding up.
PcmClip RampMove(float seconds) {
    const double length = OneOffLength(seconds, 0.4, 4);
    Canvas canvas(length, false);
    canvas.Play(kWhir, {0, length - kWhir.release, 60, 0.6f, 95});
    return canvas.Finish("ramp_move", 0.45f);
}

PcmClip PlainTone(std::string_view name) {
    Canvas canvas(0.25, false);
    canvas.Play(kPlain, {0, 0.23, 440, 1.0f});
    return canvas.Finish(name, 0.3f);
}

struct Generator {
    std::string_view name;
    PcmClip (*make)(float seconds);
};

constexpr std::array<Generator, 8> kGenerators{{
    {"menu_music", MenuMusic},
    {"gameplay_music", GameplayMusic},
    {"level_complete", LevelComplete},
    {"level_fail", LevelFail},
    {"button_click", Click},
    {"engine", EngineTone},
    {"garage_ambience", GarageAmbience},
    {"ramp_move", RampMove},
}};

const Generator* FindGenerator(std::string_view name) {
    for (const Generator& g : kGenerators) {
        if (g.name == name) return &g;
    }
    return nullptr;
}

}  // namespace

bool ClipSynth::Knows(std::string_view name) {
    return FindGenerator(name) != nullptr;
}

PcmClip ClipSynth::Generate(std::string_view name, float seconds) {
    const Generator* generator = FindGenerator(name);
    return generator ? generator->make(seconds) : PlainTone(name);
}

PcmClipPtr ClipSynth::Get(const platform::AudioClip& clip, platform::Log& log) {
    auto found = made_.find(clip.name);
    if (found != made_.end()) return found->second;
    if (!Knows(clip.name))
        log.Info("Sound: no sound is made for clip '" + clip.name + "'; a plain tone plays");
    auto made = std::make_shared<const PcmClip>(Generate(clip.name, clip.length));
    made_.emplace(clip.name, made);
    return made;
}

}  // namespace stunt::desktop
