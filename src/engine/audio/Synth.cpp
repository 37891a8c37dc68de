/*
 * Computes mono sample buffers from a few numbers: an oscillator with gliding pitch, shaped by an
 * envelope and scaled by volume. ParseSoundParams fills those numbers from JSON and checks their
 * ranges, and Synthesize turns them into samples. SynthesizeTune gets a pitch from NoteFrequency
 * for each step, calls Synthesize with it and adds the tone into one loop buffer. Nothing is kept
 * between calls, so equal parameters and seed render the same sound again.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {
namespace {

constexpr float kPi = 3.14159265358979f;

// Takes each stage's length off t in turn, so every test works on time within its own stage. With
// attack 0.005, sustain 0.05 and release 0.1, t = 0.105 leaves 0.05 in the release and gives 0.5.
// A zero-length release never reaches its division.
float Envelope(const SoundParams& p, float t) {
    if (t < p.attack) return p.attack > 0 ? t / p.attack : 1.f;
    t -= p.attack;
    if (t < p.sustain) return 1.f;
    t -= p.sustain;
    if (t < p.release) return 1.f - t / p.release;
    return 0.f;
}

}  // namespace

std::vector<float> Synthesize(const SoundParams& p, unsigned seed) {
    const float seconds = std::max(0.f, p.attack) + std::max(0.f, p.sustain) + std::max(0.f, p.release);
    const int length = static_cast<int>(std::lround(seconds * kSampleRate));
    std::vector<float> out(static_cast<std::size_t>(std::max(0, length)));
    double phase = 0;
    // Seeds 0 and 1 therefore give the same noise.
    unsigned state = seed ? seed : 1;
    float held = 0;  // noise is sampled and held once a cycle, so its pitch colours it
    for (int i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float semis = p.vibrato * std::sin(2 * kPi * p.vibratoRate * t);
        float f = p.frequency * std::exp2(p.slide * t + semis / 12.f);
        // The upper bound is half the sample rate, so phase moves by at most half a cycle per
        // sample. It can then wrap only once per step, and a wrap always leaves it below its
        // previous value, which the noise case relies on.
        f = std::clamp(f, 10.f, kSampleRate / 2.f);
        const double before = phase;
        // Adding up steps, rather than computing phase from t, keeps the wave continuous while
        // slide and vibrato change the pitch. At 440 Hz a step is about 0.01, so a cycle takes
        // about 100 samples.
        phase += f / kSampleRate;
        if (phase >= 1) phase -= std::floor(phase);
        const float x = static_cast<float>(phase);
        float s = 0;
        switch (p.wave) {
            case Wave::Square:
                s = x < p.duty ? 1.f : -1.f;
                break;
            case Wave::Saw:
                s = 2 * x - 1;
                break;
            case Wave::Triangle:
                s = x < 0.5f ? 4 * x - 1 : 3 - 4 * x;
                break;
            case Wave::Sine:
                s = std::sin(2 * kPi * x);
                break;
            case Wave::Noise:
                if (phase < before || i == 0) {
                    state = state * 1664525u + 1013904223u;
                    // The top 24 bits fit a float exactly; dividing by 2^24 and rescaling maps
                    // them to -1 up to just below 1.
                    held = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f;
                }
                s = held;
                break;
        }
        out[static_cast<std::size_t>(i)] = s * Envelope(p, t) * std::clamp(p.volume, 0.f, 1.f);
    }
    // The envelope has not quite reached zero at the last sample, and with no release it is still
    // at full level.
    if (!out.empty()) out.back() = 0.f;
    return out;
}

// Fields are written to out as they are read, so after a failure it may be partly changed and
// callers should drop it. Unknown keys are errors, so a misspelt field is reported instead of
// silently leaving a default.
bool ParseSoundParams(const nlohmann::ordered_json& json, SoundParams& out, std::string& error) {
    if (!json.is_object()) {
        error = "is not an object of numbers";
        return false;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key == "wave") {
            static const std::pair<const char*, Wave> waves[] = {
                {"square", Wave::Square}, {"saw", Wave::Saw},     {"triangle", Wave::Triangle},
                {"sine", Wave::Sine},     {"noise", Wave::Noise}};
            bool found = false;
            for (auto& [name, wave] : waves)
                if (it->is_string() && it->get<std::string>() == name) out.wave = wave, found = true;
            if (!found) {
                error = "\"wave\" is not one of square, saw, triangle, sine, noise";
                return false;
            }
            continue;
        }
        struct Field {
            const char* name;
            float* value;
            float lo, hi;
        } fields[] = {{"frequency", &out.frequency, 10, 20000}, {"slide", &out.slide, -16, 16},
                      {"duty", &out.duty, 0.01f, 0.99f},       {"vibrato", &out.vibrato, 0, 24},
                      {"vibratoRate", &out.vibratoRate, 0, 50}, {"attack", &out.attack, 0, 10},
                      {"sustain", &out.sustain, 0, 10},        {"release", &out.release, 0, 10},
                      {"volume", &out.volume, 0, 1}};
        bool known = false;
        for (const Field& f : fields) {
            if (key != f.name) continue;
            known = true;
            if (!it->is_number() || it->get<double>() < f.lo || it->get<double>() > f.hi) {
                error = "\"" + key + "\" needs a number from " + std::to_string(f.lo) + " to " + std::to_string(f.hi);
                return false;
            }
            *f.value = it->get<float>();
        }
        if (!known) {
            error = "unknown field \"" + key + "\"";
            return false;
        }
    }
    return true;
}

// Counts semitones from A4, twelve to a doubling. "Bb2" has B at 11, lowered to 10, so (2 - 4) *
// 12 + 10 - 9 = -23 and about 116.5 Hz. Only capital letters, one accidental and one octave digit
// from 0 to 8 are accepted.
float NoteFrequency(const std::string& note) {
    if (note == "-") return 0.f;
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return -1.f;
    int semitone = offsets[note[0] - 'A'];
    std::size_t i = 1;
    if (note[i] == '#') ++semitone, ++i;
    else if (note[i] == 'b') --semitone, ++i;
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return -1.f;
    const int octave = note[i] - '0';
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.f * std::exp2(static_cast<float>(fromA4) / 12.f);
}

std::vector<float> SynthesizeTune(const TuneParams& tune) {
    // At 240 steps a minute a step is 0.25 s, or 11025 samples. The floor of 1 keeps a zero or
    // negative tempo from breaking the division.
    const int step = static_cast<int>(std::lround(60.0 / std::max(1.f, tune.stepsPerMinute) * kSampleRate));
    std::vector<float> out(static_cast<std::size_t>(step) * tune.notes.size());
    for (std::size_t n = 0; n < tune.notes.size(); ++n) {
        const float f = NoteFrequency(tune.notes[n]);
        // Rests and unreadable notes leave their step without a new tone, though an earlier note's
        // tail may still ring into it.
        if (f <= 0) continue;
        SoundParams voice = tune.voice;
        voice.frequency = f;
        // The step number as seed gives each step its own noise, yet the same on every render.
        std::vector<float> tone = Synthesize(voice, static_cast<unsigned>(n + 1));
        // A note longer than its step wraps round to the loop's start, so the loop joins seamlessly.
        for (std::size_t i = 0; i < tone.size(); ++i) out[(n * static_cast<std::size_t>(step) + i) % out.size()] += tone[i];
    }
    return out;
}

}  // namespace Engine::Audio
