#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "game/asset_files.h"
#include "tools/assets/sound.h"

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kAttackSeconds = 0.004f;
constexpr float kReleaseSeconds = 0.012f;
constexpr float kEdgeFadeSeconds = 0.005f;

enum class Wave { Sine, Triangle, Pulse, Noise };

// One voice: its pitch glides exponentially from fromHz to toHz over its
// length and its loudness decays exponentially at `decay` per second. For
// noise, fromHz is the cut-off of the low-pass filter that softens it.
struct Note {
    float start, length, fromHz, toHz;
    Wave wave;
    float gain, decay;
};

// Sparkles: short high pings at pitches and times drawn from a fixed seed.
struct Sparkles {
    int count;
    float from, to;  // seconds within which they start
};

struct Recipe {
    const char* file;
    float peak;  // of full scale: modest, lower still for the frequent ones
    std::vector<Note> notes;
    Sparkles sparkles;
};

constexpr float C4 = 261.63f, D4 = 293.66f, F4 = 349.23f, A3 = 220.0f, A4 = 440.0f;
constexpr float G5 = 783.99f, C6 = 1046.50f, E6 = 1318.51f, G6 = 1567.98f, C7 = 2093.0f;

const Recipe kRecipes[] = {
    // A triple cleared: a bright chime rising over an octave
    {CLEAR_SOUND_FILE,
     0.45f,
     {{0.00f, 0.40f, C6, C6, Wave::Sine, 1.0f, 8},
      {0.00f, 0.20f, 2 * C6, 2 * C6, Wave::Sine, 0.2f, 16},
      {0.06f, 0.40f, E6, E6, Wave::Sine, 1.0f, 8},
      {0.06f, 0.20f, 2 * E6, 2 * E6, Wave::Sine, 0.2f, 16},
      {0.12f, 0.40f, G6, G6, Wave::Sine, 1.0f, 8},
      {0.12f, 0.20f, 2 * G6, 2 * G6, Wave::Sine, 0.2f, 16},
      {0.18f, 0.45f, C7, C7, Wave::Sine, 1.0f, 6},
      {0.18f, 0.25f, 2 * C7, 2 * C7, Wave::Sine, 0.15f, 14}},
     {}},
    // A piece placed: a soft low thud with a faint click
    {SPAWN_SOUND_FILE,
     0.45f,
     {{0.00f, 0.13f, 170, 60, Wave::Sine, 1.0f, 28}, {0.00f, 0.025f, 2500, 2500, Wave::Noise, 0.35f, 120}},
     {}},
    // A piece cycled: one quick upward blip
    {ROTATE_SOUND_FILE, 0.3f, {{0.00f, 0.07f, 620, 990, Wave::Pulse, 0.8f, 18}}, {}},
    // A falling minor arpeggio that sags at the end
    {GAME_OVER_SOUND_FILE,
     0.45f,
     {{0.00f, 0.30f, A4, A4, Wave::Triangle, 1.0f, 4},
      {0.22f, 0.30f, F4, F4, Wave::Triangle, 1.0f, 4},
      {0.44f, 0.30f, D4, D4, Wave::Triangle, 1.0f, 4},
      {0.66f, 0.40f, A3, A3 * 0.94f, Wave::Triangle, 1.1f, 3},
      {0.66f, 0.40f, C4 * 0.5f, C4 * 0.47f, Wave::Sine, 0.5f, 3}},
     {}},
    // A bonus: quick fanfare run, a held chord and sparkles
    {BONUS_SOUND_FILE,
     0.45f,
     {{0.00f, 0.10f, G5, G5, Wave::Pulse, 0.6f, 6},
      {0.08f, 0.10f, C6, C6, Wave::Pulse, 0.6f, 6},
      {0.16f, 0.10f, E6, E6, Wave::Pulse, 0.6f, 6},
      {0.24f, 0.10f, G6, G6, Wave::Pulse, 0.6f, 6},
      {0.32f, 0.48f, C6, C6, Wave::Triangle, 0.7f, 4},
      {0.32f, 0.48f, E6, E6, Wave::Triangle, 0.6f, 4},
      {0.32f, 0.48f, G6, G6, Wave::Triangle, 0.6f, 4},
      {0.32f, 0.48f, C7, C7, Wave::Sine, 0.4f, 5}},
     {12, 0.30f, 0.72f}},
};

// A small fixed-seed generator: the same noise and sparkles on every run.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state(seed) {}
    float Next() {  // 0 <= value < 1
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0f;
    }

private:
    uint32_t state;
};

// Tones are built from their first odd harmonics only, so none of them
// folds back from above half the sample rate as a stray whistle.
struct Harmonics {
    float third, fifth;
};
constexpr Harmonics kTriangleHarmonics{-1.0f / 9, 1.0f / 25};
constexpr Harmonics kPulseHarmonics{1.0f / 3, 1.0f / 5};

float Oscillate(Wave wave, float phase) {
    if (wave == Wave::Sine) return std::sin(kTwoPi * phase);
    Harmonics h = wave == Wave::Triangle ? kTriangleHarmonics : kPulseHarmonics;
    return std::sin(kTwoPi * phase) + h.third * std::sin(3 * kTwoPi * phase) +
           h.fifth * std::sin(5 * kTwoPi * phase);
}

float Envelope(const Note& note, float t) {
    float attack = std::min(1.0f, t / kAttackSeconds);
    float release = std::min(1.0f, (note.length - t) / kReleaseSeconds);
    return attack * release * std::exp(-note.decay * t);
}

void AddNote(std::vector<float>& mix, const Note& note, uint32_t seed) {
    Lcg noise(seed);
    float phase = 0, filtered = 0;
    float smoothing = 1 - std::exp(-kTwoPi * note.fromHz / kSampleRate);
    int first = int(note.start * kSampleRate);
    int count = int(note.length * kSampleRate);
    for (int i = 0; i < count && first + i < int(mix.size()); ++i) {
        float t = float(i) / kSampleRate;
        float value;
        if (note.wave == Wave::Noise) {
            filtered += smoothing * (noise.Next() * 2 - 1 - filtered);
            value = filtered;
        } else {
            value = Oscillate(note.wave, phase);
            phase += note.fromHz * std::pow(note.toHz / note.fromHz, t / note.length) / kSampleRate;
            phase -= std::floor(phase);
        }
        mix[first + i] += note.gain * Envelope(note, t) * value;
    }
}

std::vector<Note> SparkleNotes(const Sparkles& sparkles, uint32_t seed) {
    Lcg random(seed);
    std::vector<Note> notes;
    for (int i = 0; i < sparkles.count; ++i) {
        float start = sparkles.from + random.Next() * (sparkles.to - sparkles.from);
        float hz = 2600 + random.Next() * 2400;
        notes.push_back({start, 0.07f, hz, hz, Wave::Sine, 0.22f, 35});
    }
    return notes;
}

float EndOf(const std::vector<Note>& notes) {
    float end = 0;
    for (const Note& note : notes) end = std::max(end, note.start + note.length);
    return end;
}

// Scales the mix to its target peak, fades its ends against clicks and
// rounds it to 16 bits.
std::vector<int16_t> Finish(std::vector<float> mix, float target) {
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    float gain = peak > 0 ? target / peak : 0;
    int fade = int(kEdgeFadeSeconds * kSampleRate);
    int size = int(mix.size());
    std::vector<int16_t> samples(mix.size());
    for (int i = 0; i < size; ++i) {
        float edge = std::min({1.0f, float(i) / fade, float(size - 1 - i) / fade});
        samples[i] = static_cast<int16_t>(std::lround(mix[i] * gain * edge * 32767));
    }
    return samples;
}

std::vector<int16_t> Render(const Recipe& recipe, uint32_t seed) {
    std::vector<Note> notes = recipe.notes;
    std::vector<Note> sparkles = SparkleNotes(recipe.sparkles, seed);
    notes.insert(notes.end(), sparkles.begin(), sparkles.end());
    std::vector<float> mix(size_t(std::ceil(EndOf(notes) * kSampleRate)), 0.0f);
    for (size_t i = 0; i < notes.size(); ++i) AddNote(mix, notes[i], seed + uint32_t(i));
    return Finish(std::move(mix), recipe.peak);
}

void PutLe(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& bytes, const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }

}  // namespace

std::vector<Sound> MakeSounds() {
    std::vector<Sound> sounds;
    uint32_t seed = 20240611;
    for (const Recipe& recipe : kRecipes) sounds.push_back({recipe.file, Render(recipe, seed++)});
    return sounds;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    constexpr uint32_t kBytesPerSample = 2;
    uint32_t dataBytes = uint32_t(samples.size()) * kBytesPerSample;
    std::vector<uint8_t> bytes;
    PutTag(bytes, "RIFF");
    PutLe(bytes, 36 + dataBytes, 4);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutLe(bytes, 16, 4);  // chunk size
    PutLe(bytes, 1, 2);   // integer PCM
    PutLe(bytes, 1, 2);   // mono
    PutLe(bytes, kSampleRate, 4);
    PutLe(bytes, kSampleRate * kBytesPerSample, 4);  // bytes per second
    PutLe(bytes, kBytesPerSample, 2);                // block align
    PutLe(bytes, 16, 2);                             // bits per sample
    PutTag(bytes, "data");
    PutLe(bytes, dataBytes, 4);
    for (int16_t s : samples) PutLe(bytes, uint16_t(s), 2);

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return std::fclose(file.release()) == 0 && written;
}
